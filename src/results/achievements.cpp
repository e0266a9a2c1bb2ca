/*
 * Turns the result of a run and the owned-cat flags into reports to the platform's game services,
 * and builds the titles those entries are registered under. Both the reports and the titles take
 * their ids from game_service_id, so they agree for a given platform. Progress lives in the
 * caller's value maps; nothing is kept here between calls.
 */
#include "results/achievements.h"

#include <numeric>

#include "core/catalogue.h"

namespace mc {

std::string_view game_service_id(const GameServiceEntry& e, bool on_ios,
                                 const AndroidGameServiceIds& android) {
  // The Android view points into a string held by `android`, so it must not outlive that object;
  // the callers here copy it at once.
  return on_ios ? e.ios_id : std::string_view(android.*e.android_id);
}

void post_run_results(GameServices& gs, bool on_ios, const AndroidGameServiceIds& android,
                      ValueMap& achMap, double score) {
  gs.post_score(std::string(game_service_id(kLeaderboard, on_ios, android)), score);
  const double total = achMap.number("ach_totalclimbs");
  for (const RunAchievement& a : kRunAchievements) {
    const double measured = a.measure == RunAchievement::total_climbs ? total : score;
    // Reaching the threshold exactly counts: a score of 100 with a total of 9000 reports 25, 50
    // and 100.
    if (measured < a.threshold) continue;
    gs.report_achievement(std::string(game_service_id(a.entry, on_ios, android)),
                          kAchievementComplete);
    achMap.set(a.flag, 1.0);
  }
}

std::vector<GameServiceTitle> leaderboard_titles(bool on_ios, const AndroidGameServiceIds& android) {
  return {{std::string(game_service_id(kLeaderboard, on_ios, android)), "Best climbs"}};
}

std::vector<GameServiceTitle> achievement_titles(bool on_ios, const AndroidGameServiceIds& android) {
  std::vector<GameServiceTitle> out;
  for (const RunAchievement& a : kRunAchievements) {
    // Converting the double directly would print "25.000000"; the cast gives "25".
    const std::string n = std::to_string(static_cast<long long>(a.threshold));
    out.push_back({std::string(game_service_id(a.entry, on_ios, android)),
                   a.measure == RunAchievement::total_climbs ? n + " jumps in all" : "Score " + n + " in one run"});
  }
  out.push_back({std::string(game_service_id(kAllFirstGroupCats, on_ios, android)), "All 50 first cats"});
  return out;
}

int owned_cat_count(const ValueMap& purchaseMap) {
  const OwnedFlags owned = read_owned_flags(purchaseMap);
  return std::accumulate(owned.begin(), owned.end(), 0);
}

int checkachievement_allcats(const Services& services, const AndroidGameServiceIds& android,
                             const ValueMap& purchaseMap) {
  const OwnedFlags owned = read_owned_flags(purchaseMap);
  // Only the leading kMainGroupSize flags are summed, so a later cat cannot stand in for a missing
  // one.
  const int first_group = std::accumulate(owned.begin(), owned.begin() + kMainGroupSize, 0);
  GameServices* gs = services.game_services;
  // The null test must come before available().
  if (first_group == kMainGroupSize && gs && gs->available()) {
    gs->report_achievement(std::string(game_service_id(kAllFirstGroupCats, services.on_ios, android)),
                           kAchievementComplete);
  }
  return owned_cat_count(purchaseMap);
}

}  // namespace mc
