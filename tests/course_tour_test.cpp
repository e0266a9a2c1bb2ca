// One climb through the whole course with the autopilot, touches only: every piece kind of
// the five stretches shows up on the course, and the generator lays no ordinary ledge once
// the waterfall stretch is over.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "course/clouds.h"
#include "course/rainbow.h"
#include "course/space.h"
#include "course/tree.h"
#include "course/waterfall.h"
#include "results/score_display.h"
#include "run/wall.h"
#include "test_support.h"

namespace mc {
namespace {


// Every piece kind of the course, by stretch.
const std::map<std::string_view, std::vector<Kind>>& course_kinds() {
  static const std::map<std::string_view, std::vector<Kind>> kinds = {
      {"waterfall",
       {&wall::kName, &wall_waterfall_L::kName, &wall_waterfall_R::kName, &wall_waterfall_L_2::kName,
        &wall_waterfall_R_2::kName, &wall_waterfall_top::kName, &log::kName, &log_top::kName,
        &waterfall::kName, &waterfall_snd::kName}},
      {"tree",
       {&tree::kName, &branch_left::kName, &branch_left_two::kName, &branch_left_three::kName,
        &branch_right::kName, &branch_right_two::kName, &branch_right_three::kName}},
      {"clouds",
       {&cloudwall_1::kName, &cloudwall_1_2::kName, &cloudwall_2::kName, &cloudwall_2_2::kName,
        &bckcloud_1::kName}},
      {"space",
       {&wall_satellite_1::kName, &wall_satellite_2::kName, &wall_satellite_3::kName,
        &wall_satellite_1_2::kName, &wall_satellite_2_2::kName, &wall_satellite_3_2::kName,
        &wall_rocket::kName}},
      {"rainbow", {&rainbow_left::kName, &rainbow::kName}},
  };
  return kinds;
}

TEST(CourseTour, EveryPieceKindAppearsAndNoLedgeIsLaidAfterTheWaterfalls) {
  // The second pair of pool ledges needs two waterfalls on the course at once; the seeds
  // are tried in turn until every kind has been seen.
  std::set<Kind> seen;
  int ledges_after_waterfalls = 0;
  bool reached_rainbow_rows = false;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    testing::PilotedGame game(seed);
    HeadlessSession& s = game.s;
    std::set<int64_t> known;
    // The score during a frame's step is the score before its collisions.
    double score = s.game().g.climb_count;
    game.play_until(20000, [&] {
      for (const auto& p : s.world().instances()) {
        if (!p->alive() || !known.insert(p->id()).second) continue;
        seen.insert(p->kind());
        if (p->kind() == &wall::kName && score > 43) ++ledges_after_waterfalls;
        if (p->kind() == &rainbow_left::kName) reached_rainbow_rows = true;
      }
      score = s.game().g.climb_count;
      // A few rainbow rows in, or the first run is over.
      return score >= 215 || s.world().exists<score_display>();
    });
    bool all = true;
    for (const auto& [stretch, kinds] : course_kinds())
      for (Kind k : kinds) all = all && seen.count(k);
    if (all) break;
  }
  for (const auto& [stretch, kinds] : course_kinds())
    for (Kind k : kinds) EXPECT_TRUE(seen.count(k)) << stretch << ": " << *k << " never laid";
  EXPECT_TRUE(reached_rainbow_rows);
  EXPECT_EQ(ledges_after_waterfalls, 0);
}

}  // namespace
}  // namespace mc
