// End to end with the autopilot: touches only, from launch to the stars phase, and from a
// game over into the next run.
#include <gtest/gtest.h>

#include "run/mastercontrol.h"
#include "run/player.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::TempDir;
using testing::test_config;

TEST(Autopilot, ClimbsIntoTheStarsPhase) {
  for (uint64_t seed : {1, 2, 3}) {
    TempDir dir;
    AppConfig c = test_config(dir.path());
    c.seed = seed;
    HeadlessSession s(c, {});
    s.set_drawing(false);
    s.set_autopilot(true);
    player* cat = nullptr;
    while (s.frame() < 20000) {
      s.run_until(s.frame() + 1);
      cat = s.world().find_first<player>();
      if (cat && cat->climb_100 == 1) break;
    }
    ASSERT_NE(cat, nullptr) << "seed " << seed;
    EXPECT_EQ(cat->climb_100, 1) << "seed " << seed;
    EXPECT_EQ(s.game().g.climb_count, 200) << "seed " << seed;
    EXPECT_EQ(s.game().save.achMap.number("ach_totalfalls"), 0) << "seed " << seed;
  }
}

// Past the stars bounce the rainbow rows come every half second or so, faster and faster:
// the pilot slides each gap over the climbing cat in time, 50 rows and more.
TEST(Autopilot, ClimbsThroughTheRainbowRows) {
  constexpr double kTargetScore = 251;
  for (uint64_t seed : {4, 5}) {
    TempDir dir;
    AppConfig c = test_config(dir.path());
    c.seed = seed;
    HeadlessSession s(c, {});
    s.set_drawing(false);
    s.set_autopilot(true);
    while (s.frame() < 30000 && s.game().g.climb_count < kTargetScore) {
      s.run_until(s.frame() + 1);
      const player* cat = s.world().find_first<player>();
      if (cat && cat->death == 1) break;
    }
    EXPECT_GE(s.game().g.climb_count, kTargetScore) << "seed " << seed;
    EXPECT_EQ(s.autopilot().runs_started(), 1) << "seed " << seed;
  }
}

TEST(Autopilot, StartsTheNextRunAfterAGameOver) {
  TempDir dir;
  HeadlessSession s(test_config(dir.path()), {});
  s.set_autopilot(true);
  while (s.frame() < 2000 && s.game().g.climb_count < 3) s.run_until(s.frame() + 1);
  ASSERT_GE(s.game().g.climb_count, 3);
  // The run ends the hard way: the cat is knocked out of the room.
  player* cat = s.world().find_first<player>();
  ASSERT_NE(cat, nullptr);
  cat->y = s.world().room_height() + 500;
  // Instances are told apart by id: a new one may take the old one's memory.
  auto controller_id = [&] {
    mastercontrol* m = s.world().find_first<mastercontrol>();
    return m ? m->id() : 0;
  };
  const int64_t first = controller_id();
  while (s.frame() < 4000 && controller_id() == first) s.run_until(s.frame() + 1);
  EXPECT_NE(controller_id(), first);
  EXPECT_EQ(s.game().save.achMap.number("ach_totalfalls"), 1);
  EXPECT_GE(s.game().save.dataMap.number("high_score"), 3);
  s.run_until(s.frame() + 300);
  EXPECT_EQ(s.autopilot().runs_started(), 2);
  EXPECT_EQ(s.game().g.paused, 0);
}

}  // namespace
}  // namespace mc
