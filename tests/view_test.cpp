#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backdrop.h"
#include "platform/resume_pause.h"
#include "platform/view.h"

namespace mc {
namespace {

TEST(View, SizeFollowsTheDisplayShape) {
  struct Case {
    int dw, dh, vw, vh;
  };
  const Case cases[] = {
      {480, 800, 540, 900},      // narrower than 540 still gets 540 wide
      {1080, 1920, 540, 960},
      {1080, 2340, 540, 1170},
      {1080, 2160, 540, 1080},
      {1920, 1080, 1706, 960},   // landscape: 960 tall
      {800, 600, 800, 600},      // landscape shorter than 960
      {1000, 1000, 960, 960},    // square goes the landscape way
      {1, 10000, 540, kMaxViewSide},  // absurd shapes are kept in bounds
      {0, 0, 540, 960},
  };
  for (const Case& c : cases) {
    ViewSize v = compute_view_size(c.dw, c.dh);
    EXPECT_EQ(v.w, c.vw) << c.dw << "x" << c.dh;
    EXPECT_EQ(v.h, c.vh) << c.dw << "x" << c.dh;
  }
}

// A window of any shape shows the game in a portrait area: all of a window as narrow as 3:4 or
// narrower, else a centred column of that shape as tall as the window. Whatever the window,
// the game then lays a 540-wide portrait view.
TEST(View, AWindowShowsTheGameInAPortraitArea) {
  struct Case {
    int ww, wh;
    WindowArea area;
  };
  const Case cases[] = {
      {1081, 2340, {0, 0, 1081, 2340}},   // a phone upright: all of it
      {1536, 2048, {0, 0, 1536, 2048}},   // a tablet upright, exactly 3:4
      {1537, 2048, {0, 0, 1536, 2048}},   // one pixel wider: a column, the pixel left over
      {2340, 1081, {765, 0, 810, 1081}},  // the phone sideways
      {2048, 1536, {448, 0, 1152, 1536}}, // the tablet sideways
      {960, 540, {277, 0, 405, 540}},     // a desktop window made wide
      {1000, 1000, {125, 0, 750, 1000}},  // square
      {5000, 1, {2499, 0, 1, 1}},         // absurd: a column of one pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
    const WindowArea a = shown_area(c.ww, c.wh);
    EXPECT_EQ(a, c.area) << a.x << "," << a.y << " " << a.w << "x" << a.h;
    if (a.w > 1) {
      EXPECT_EQ(compute_view_size(a.w, a.h).w, kBaseViewW) << "a portrait view";
    }
  }
  EXPECT_EQ(shown_area(0, 900), (WindowArea{0, 0, 0, 900})) << "nothing to show in: as it is";
}

// The letterbox rule both backends share: the frame fits the shown area, and a pointer at
// the frame's corners is at the view's corners, one in a bar outside the view.
TEST(View, APointerMapsThroughWhereTheFrameIsShown) {
  struct Case {
    int ww, wh, fw, fh;
    WindowArea placed;
  };
  const Case cases[] = {
      {540, 960, 108, 192, {0, 0, 540, 960}},      // the base window: all of it
      {540, 1000, 108, 192, {0, 20, 540, 960}},    // taller than the frame: bars above and below
      {1000, 1000, 108, 144, {125, 0, 750, 1000}}, // wide: the column
      {300, 300, 108, 192, {65, 0, 169, 300}},     // a frame from before a resize keeps its shape
  };
  View view;
  view.w = 540;
  view.h = 960;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
    const WindowArea placed = frame_place(c.ww, c.wh, c.fw, c.fh);
    EXPECT_EQ(placed, c.placed) << placed.x << "," << placed.y << " " << placed.w << "x" << placed.h;
    const Shares shown = shares_of(placed, c.ww, c.wh);
    const ViewPoint top_left = pointer_to_view(double(placed.x) / c.ww, double(placed.y) / c.wh, shown, view);
    const ViewPoint bottom_right =
        pointer_to_view(double(placed.x + placed.w) / c.ww, double(placed.y + placed.h) / c.wh, shown, view);
    EXPECT_DOUBLE_EQ(top_left.x, 0);
    EXPECT_DOUBLE_EQ(top_left.y, 0);
    EXPECT_DOUBLE_EQ(bottom_right.x, view.w);
    EXPECT_DOUBLE_EQ(bottom_right.y, view.h);
    if (placed.x > 0 || placed.y > 0) {
      const ViewPoint corner = pointer_to_view(0, 0, shown, view);
      EXPECT_TRUE(corner.x < 0 || corner.y < 0) << "the window's corner is in a bar, outside the view";
    }
  }
  EXPECT_DOUBLE_EQ(pointer_to_view(0.123456, 0.5, Shares{}, view).x, 66.67) << "two decimals";
  EXPECT_EQ(frame_place(0, 960, 108, 192), WindowArea{}) << "no window: shown nowhere";
}

// Beside the column: each backdrop pixel the mean of its block of the frame, dimmed, opaque;
// a frame that does not divide evenly shares its pixels out among the blocks.
TEST(View, BackdropIsTheFrameShrunkAndDimmed) {
  Canvas frame(2 * kBackdropDivisor, kBackdropDivisor + 1);
  for (int y = 0; y < frame.h(); ++y) {
    for (int x = 0; x < frame.w(); ++x) {
      uint8_t* p = frame.row(y) + x * 4;
      const bool left = x < kBackdropDivisor;
      p[0] = left ? 200 : 0;
      p[1] = left ? 100 : 250;
      p[2] = uint8_t(x % 2 ? 40 : 0);  // alternate columns: a mean of 20
      p[3] = 0;
    }
  }
  Canvas out;
  make_backdrop(frame, out);
  ASSERT_EQ(out.w(), 2);
  ASSERT_EQ(out.h(), 1);
  auto dim = [](int v) { return v * kBackdropBrightness / 256; };
  const uint8_t* l = out.pixel(0, 0);
  const uint8_t* r = out.pixel(1, 0);
  EXPECT_EQ((std::vector<int>{l[0], l[1], l[2], l[3]}), (std::vector<int>{dim(200), dim(100), dim(20), 255}));
  EXPECT_EQ((std::vector<int>{r[0], r[1], r[2], r[3]}), (std::vector<int>{0, dim(250), dim(20), 255}));

  Canvas empty;
  make_backdrop(empty, out);
  EXPECT_EQ(out.w() * out.h(), 1);
  EXPECT_EQ(out.pixel(0, 0)[0], 0);
}

// The pause a player comes back to stands until a tap, dims the frozen frame and says so in
// letters of its own; once the tap is in, it draws nothing.
TEST(View, ResumePauseDimsTheFrameUntilATap) {
  ResumePause pause;
  EXPECT_FALSE(pause.showing());
  pause.hold();
  EXPECT_TRUE(pause.showing());
  Canvas frame(108, 192);
  frame.clear(200, 200, 200, 255);
  Canvas shown = frame;
  pause.draw_over(shown);
  EXPECT_EQ(shown.pixel(2, 2)[0], 200 * ResumePause::kDim / 256) << "dimmed away from the text";
  int white = 0;
  for (int y = 0; y < shown.h(); ++y) {
    for (int x = 0; x < shown.w(); ++x) white += shown.pixel(x, y)[0] == 255 ? 1 : 0;
  }
  EXPECT_GT(white, 20) << "the text is there";
  pause.click(0, 0, 108, 192);
  EXPECT_FALSE(pause.showing());
  Canvas after = frame;
  pause.draw_over(after);
  EXPECT_EQ(std::memcmp(after.row(0), frame.row(0), size_t(frame.w()) * frame.h() * 4), 0);
}

}  // namespace
}  // namespace mc
