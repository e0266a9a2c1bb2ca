// The scroll_120s of a frame moving the course in one walk: every height, and every height a
// step hook sees on the way, is the one a walk per scroll gives, to the last bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "course_fixture.h"
#include "run/background.h"
#include "run/scrolls.h"

namespace mc {
namespace {

using testing::CourseFixture;

TEST(Scrolls, RepeatedAdditionGivesTheBytesOfTheLoop) {
  struct Case {
    double y, step;
    int n;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.1, 2, 22},          // rounds on the way: the loop
      {100.1, 2, 22},        // into the next binade: the loop
      {130.3, 2, 22},        // inside its binade: one addition
      {100, 2, 22},          // whole steps across binades: one addition
      {-3.3, 2, 5},          // across zero
      {-700.25, 2, 22},      // toward zero
      {9007199254740992.0, 2, 3},   // 2^53, spacing 2
      {18014398509481988.0, 2, 3},  // 2^54 + 4, spacing 4: every addition rounds
      {0.875, 0.125, 22},    // the background's parallax
      {0.3, 0.125, 22},
      {5e-324, 2, 2},        // the smallest subnormal
      {-0.0, 2, 1},
      {1e300, 2, 7},
      {inf, 2, 3},
      {std::numeric_limits<double>::quiet_NaN(), 2, 3},
      {17.5, 2, 0},
  };
  for (const Case& c : cases) {
    double loop = c.y;
    for (int i = 0; i < c.n; ++i) loop += c.step;
    EXPECT_EQ(std::bit_cast<uint64_t>(add_repeated(c.y, c.step, c.n)), std::bit_cast<uint64_t>(loop))
        << c.y << " + " << c.step << " x " << c.n;
  }
}

// A scrolled piece that records its height when it steps and then moves itself a little,
// so that the order of its own move and the scrolls' shows in the last bits; the first one
// also makes another piece during its step.
class height_probe : public GameObject<height_probe> {
 public:
  static constexpr std::string_view kName = "height_probe";
  void on_create() override { groups = group_noncollision_scroll; }
  void on_step() override {
    seen.push_back(y);
    y += 0.01;
    if (makes) made = world().create<height_probe>(x, 5.05);
  }
  std::vector<double> seen;
  bool makes = false;
  height_probe* made = nullptr;
};

// A scrolled piece without a step of its own: it takes every move of the frame at once.
class still_piece : public GameObject<still_piece> {
 public:
  static constexpr std::string_view kName = "still_piece";
  void on_create() override { groups = group_wall; }
};

TEST(Scrolls, OneWalkAFrameKeepsWhatEveryStepSees) {
  CourseFixture f;
  background* bg = f.world().find_first<background>();
  ASSERT_NE(bg, nullptr);
  bg->yvar = 0.3;
  // In the step order: a, a scroll, b, a scroll, c (which makes d), a scroll.
  height_probe* a = f.world().create<height_probe>(0, 100.1);
  f.world().create<scroll_120>(0, 0);
  height_probe* b = f.world().create<height_probe>(0, 0.3);
  still_piece* s = f.world().create<still_piece>(0, 0.1);  // 0.1 + 2 rounds: three additions
  f.world().create<scroll_120>(0, 0);
  height_probe* c = f.world().create<height_probe>(0, 1e6 + 0.7);
  c->makes = true;
  f.world().create<scroll_120>(0, 0);
  f.step();

  // A walk per scroll, at each scroll's place: a steps, all move, b steps, all move, c
  // steps and makes d, all move (d too).
  double ya = 100.1, yb = 0.3, yc = 1e6 + 0.7;
  const double a_sees = ya;
  ya += 0.01;
  ya += 2, yb += 2, yc += 2;
  const double b_sees = yb;
  yb += 0.01;
  ya += 2, yb += 2, yc += 2;
  const double c_sees = yc;
  yc += 0.01;
  double yd = 5.05;
  ya += 2, yb += 2, yc += 2, yd += 2;
  double yvar = 0.3;
  for (int i = 0; i < 3; ++i) yvar += scroll_120::kBackgroundStep;

  ASSERT_EQ(a->seen.size(), 1u);
  ASSERT_EQ(b->seen.size(), 1u);
  ASSERT_EQ(c->seen.size(), 1u);
  EXPECT_EQ(a->seen[0], a_sees);
  EXPECT_EQ(b->seen[0], b_sees);
  EXPECT_EQ(c->seen[0], c_sees);
  EXPECT_EQ(a->y, ya);
  EXPECT_EQ(b->y, yb);
  EXPECT_EQ(c->y, yc);
  EXPECT_EQ(s->y, ((0.1 + 2) + 2) + 2);
  ASSERT_NE(c->made, nullptr);
  EXPECT_TRUE(c->made->seen.empty());  // made during the phase: it steps from the next frame
  EXPECT_EQ(c->made->y, yd);
  EXPECT_EQ(bg->yvar, yvar);

  // The next frame: the same again, from where they are.
  const double a_next = a->y;
  f.step();
  ASSERT_EQ(a->seen.size(), 2u);
  EXPECT_EQ(a->seen[1], a_next);
  EXPECT_EQ(a->y, ((a_next + 0.01) + 2 + 2) + 2);
}

}  // namespace
}  // namespace mc
