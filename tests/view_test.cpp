#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mc
