// A display that changes shape while the game runs (a phone turned, a window resized): the
// view follows at once and the run goes on as if nothing had happened.
#include <gtest/gtest.h>

#include <cstring>

#include "play_room.h"
#include "run/camera_bottom.h"

namespace mc {
namespace {

using testing::PlayRoom;

// A phone upright, and the portrait column it shows the game in held sideways.
constexpr int kUprightW = 1080, kUprightH = 2340;  // a view of 1170, a whole 234 frame rows
constexpr int kSidewaysW = 810, kSidewaysH = 1080;
// Frame rows at the bottom that show only the course and the cat, no text of the HUD.
constexpr int kCourseRows = 60;

// Two identical runs, one turned sideways mid-run and back: the course, the cat and the score
// stay those of the run never turned, the view's bottom edge stays on the camera marker, and
// the bottom of the frame shows the same pixels.
TEST(TurnedDisplay, AViewThatFollowsMidRunKeepsTheRun) {
  PlayRoom still(kUprightW, kUprightH), turned(kUprightW, kUprightH);
  for (PlayRoom* r : {&still, &turned}) {
    r->step(60);
    r->tap(270, 900);  // the run's first touch
    r->step(60);
    ASSERT_EQ(r->g().paused, 0);
  }
  auto same_run = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(turned.cat->x, still.cat->x);
    EXPECT_EQ(turned.cat->y, still.cat->y);
    EXPECT_EQ(turned.g().climb_count, still.g().climb_count);
    EXPECT_EQ(turned.g().paused, 0);
    EXPECT_FALSE(turned.world().exists<score_display>());
    EXPECT_EQ(turned.world().view.bottom(), still.world().view.bottom());
    EXPECT_EQ(turned.world().view.bottom(), turned.world().find_first<camera_bottom>()->y);
    const Canvas& a = still.world().frame_image();
    const Canvas& b = turned.world().frame_image();
    ASSERT_EQ(a.w(), b.w());
    for (int k = 1; k <= kCourseRows; ++k) {
      ASSERT_EQ(std::memcmp(a.row(a.h() - k), b.row(b.h() - k), size_t(a.w()) * 4), 0) << "row " << k << " from the bottom";
    }
  };

  turned.world().display_w = kSidewaysW;
  turned.world().display_h = kSidewaysH;
  still.step();
  turned.step();
  EXPECT_EQ(turned.world().view.w, 540);
  EXPECT_EQ(turned.world().view.h, 720);
  EXPECT_EQ(turned.world().frame_image().w(), 108);
  EXPECT_EQ(turned.world().frame_image().h(), 144);
  same_run("the frame it turned");
  still.step(20);
  turned.step(20);
  same_run("sideways for a while");

  turned.world().display_w = kUprightW;
  turned.world().display_h = kUprightH;
  still.step();
  turned.step();
  EXPECT_EQ(turned.world().view.h, still.world().view.h);
  EXPECT_EQ(turned.world().view.y, still.world().view.y);
  same_run("upright again");
}

}  // namespace
}  // namespace mc
