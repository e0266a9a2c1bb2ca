// End to end with the autopilot: touches only, from launch to the stars phase and through
// the rainbow rows, and from a game over into the next run; and on hand-built courses, the
// pieces that need more than lining a gap up: drifting satellites, the tree, the stars
// phase's climb.
#include <gtest/gtest.h>

#include <algorithm>

#include "course/rainbow.h"
#include "course/space.h"
#include "course/tree.h"
#include "course_fixture.h"
#include "run/mastercontrol.h"
#include "run/player.h"
#include "run/scrolls.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::CourseFixture;
using testing::TempDir;
using testing::test_config;

// A hand-built course played by the autopilot. The cat starts on a ledge at the bottom;
// rows stand above it at the row spacing. Nothing scrolls (no gap markers): the cat climbs
// up the view.
struct PilotedCourse : CourseFixture {
  static constexpr double kCatX = 270;
  static constexpr double kLedgeY = 880;

  PilotedCourse() {
    cat = cat_on_ledge(kCatX, kCatX, kLedgeY);
    g().paused = 0;
    s.set_autopilot(true);
  }
  static double row_y(int row) { return kLedgeY - row * kRowSpacing; }

  // Plays until the cat is above `y` or has died; the cat's highest point on the way.
  double play_until_above(double y, long long frames) {
    double highest = cat->y;
    for (long long f = 0; f < frames && cat->death == 0 && cat->y >= y; ++f) {
      step();
      highest = std::min(highest, cat->y);
    }
    return highest;
  }

  player* cat = nullptr;
};

// Fast satellites drift 2 pixels a frame: the pilot must aim for where a gap will be when
// the cat gets there, and slide a satellite back under the cat on every bounce.
TEST(AutopilotCourse, ClimbsThroughDriftingSatellites) {
  PilotedCourse c;
  // Each row's middle satellite stands over the cat.
  for (int row = 1; row <= 3; ++row) {
    c.world().create<wall_satellite_3>(PilotedCourse::kCatX + 40 * row, PilotedCourse::row_y(row));
  }
  c.play_until_above(PilotedCourse::row_y(3) - 100, 900);
  ASSERT_EQ(c.cat->death, 0);
  EXPECT_LT(c.cat->y, PilotedCourse::row_y(3)) << "on the third row";
}

// The tree's branches move together: each drag must clear the next branch and bring the
// one after under the cat.
TEST(AutopilotCourse, ClimbsTheTreeBranchByBranch) {
  PilotedCourse c;
  // The tree's base at about the height of the starting ledge, as the generator lays it.
  c.world().create<tree>(PilotedCourse::kCatX - 25, PilotedCourse::kLedgeY + 16);
  // Each branch over the cat's head where it is laid.
  constexpr BranchKind kKinds[] = {BranchKind::right_three, BranchKind::left, BranchKind::right_two};
  for (int row = 1; row <= 3; ++row) {
    lay_branch(c.world(), kKinds[row - 1], PilotedCourse::kCatX, PilotedCourse::row_y(row));
  }
  c.play_until_above(PilotedCourse::row_y(3) - 100, 600);
  ASSERT_EQ(c.cat->death, 0);
  EXPECT_LT(c.cat->y, PilotedCourse::row_y(3)) << "on the third branch";
}

// In the stars phase the cat climbs without landing: every rainbow row's gap must be over
// it in time.
TEST(AutopilotCourse, OpensEveryRainbowRowForTheClimbingCat) {
  PilotedCourse c;
  c.cat->climb_100 = 1;
  c.cat->increase_speed = 1;
  c.cat->grav = 0;
  c.cat->vsp = -6;
  // Rows whose gaps (160 wide) lie 200 pixels left of the cat.
  constexpr double kGapOff = 200, kSize = 200;
  for (int row = 1; row <= 4; ++row) {
    const double gap_x = PilotedCourse::kCatX - kGapOff;
    c.world().create<rainbow_left>(gap_x - 400 - kSize / 2, PilotedCourse::row_y(row));
    c.world().create<rainbow>(gap_x + 400 + kSize / 2, PilotedCourse::row_y(row));
  }
  const double highest = c.play_until_above(PilotedCourse::row_y(4) - 150, 300);
  EXPECT_EQ(c.cat->death, 0);
  EXPECT_LT(highest, PilotedCourse::row_y(4) - 150) << "past the fourth row";
}

TEST(Autopilot, ClimbsIntoTheStarsPhase) {
  for (uint64_t seed : {1, 2, 3}) {
    testing::PilotedGame game(seed);
    HeadlessSession& s = game.s;
    player* cat = nullptr;
    game.play_until(20000, [&] {
      cat = s.world().find_first<player>();
      return cat && cat->climb_100 == 1;
    });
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
    testing::PilotedGame game(seed);
    HeadlessSession& s = game.s;
    game.play_until(30000, [&] {
      const player* cat = s.world().find_first<player>();
      return s.game().g.climb_count >= kTargetScore || (cat && cat->death == 1);
    });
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
