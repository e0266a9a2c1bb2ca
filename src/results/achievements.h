// The leaderboard and the achievements on the platform's game services (Game Center on iOS,
// Google Play Games elsewhere): their ids and the posting at the end of a run.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "platform/services.h"
#include "platform/valuemap.h"

namespace mc {

// One entry on the game services: the iOS id is the game's own, the Android id a build
// setting. Which one a report uses depends only on the platform.
struct GameServiceEntry {
  std::string_view ios_id;
  std::string AndroidGameServiceIds::*android_id;
};
std::string_view game_service_id(const GameServiceEntry& e, bool on_ios,
                                 const AndroidGameServiceIds& android);

inline constexpr GameServiceEntry kLeaderboard = {"grp.leaderboardvok1",
                                                  &AndroidGameServiceIds::leaderboard};
inline constexpr GameServiceEntry kAllFirstGroupCats = {"grp.ach.unlock50",
                                                        &AndroidGameServiceIds::ach_unlock50};

// An achievement earned by a run: by its score, or by the lifetime total of climbs.
struct RunAchievement {
  enum Measure { run_score, total_climbs };
  Measure measure;
  double threshold;
  GameServiceEntry entry;
  std::string_view flag;  // set to 1 in achMap when reported
};
// In reporting order: the total first, then the scores from low to high.
inline constexpr auto kRunAchievements = std::to_array<RunAchievement>({
    {RunAchievement::total_climbs, 10000, {"grp.ach.10000", &AndroidGameServiceIds::ach_10000}, "ach_10000"},
    {RunAchievement::run_score, 25, {"grp.ach.25", &AndroidGameServiceIds::ach_25}, "ach_25"},
    {RunAchievement::run_score, 50, {"grp.ach.50", &AndroidGameServiceIds::ach_50}, "ach_50"},
    {RunAchievement::run_score, 100, {"grp.ach.100", &AndroidGameServiceIds::ach_100}, "ach_100"},
    {RunAchievement::run_score, 150, {"grp.ach.150", &AndroidGameServiceIds::ach_150}, "ach_150"},
    {RunAchievement::run_score, 200, {"grp.ach200", &AndroidGameServiceIds::ach_200}, "ach_200"},
    {RunAchievement::run_score, 250, {"grp.ach.250", &AndroidGameServiceIds::ach_250}, "ach_250"},
});
static_assert(kRunAchievements.size() == 7, "six score achievements and the total");

// Achievements are always reported complete.
inline constexpr double kAchievementComplete = 100;

// Posts a finished run whose score is already in achMap's "ach_totalclimbs": the score to
// the leaderboard, then every achievement it reaches (again at every qualifying run; the
// flags record the reports and are never consulted). The caller checks availability and
// saves achMap.
void post_run_results(GameServices& gs, bool on_ios, const AndroidGameServiceIds& android,
                      ValueMap& achMap, double score);

// Every entry as it is registered with the services: the id for the platform and its title,
// the leaderboard first, then the eight achievements (the runs' in reporting order, then
// the cats').
struct GameServiceTitle {
  std::string id;
  std::string title;
};
std::vector<GameServiceTitle> leaderboard_titles(bool on_ios, const AndroidGameServiceIds& android);
std::vector<GameServiceTitle> achievement_titles(bool on_ios, const AndroidGameServiceIds& android);

// The number of owned cats among all 62 (the owned flags of purchaseMap).
int owned_cat_count(const ValueMap& purchaseMap);

// The all-cats check, run whenever the owned cats may have changed (a cat won from the cat
// box, a bought cat shown, the leaderboards screen opening): once every cat of the first
// group is owned it reports their achievement, when the game services are available. Gives
// owned_cat_count, which the caller keeps as its `total_cats`.
int checkachievement_allcats(const Services& services, const AndroidGameServiceIds& android,
                             const ValueMap& purchaseMap);

}  // namespace mc
