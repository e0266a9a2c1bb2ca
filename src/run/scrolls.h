// The scrolls. The course never moves up and the view never moves: climbing is shown by
// moving the whole course (solid pieces, scenery, gap markers, coins, the generator and
// the cat) down. Scrolls running at the same time add their moves.
//
//   scroll_120    made by a gap marker when the cat passes it: 2 pixels a frame for 112
//                 frames, one row spacing in all; the background sinks a sixteenth of that.
//                 However many are alive, a frame walks the room once for all of them
//                 (scrolls.cpp says how that keeps every number as it was).
//   scroll_stars  made by the cat at the start of the stars phase: 2 pixels a frame for
//                 999 frames while the cat is above y 768, so the climbing cat never leaves
//                 the top of the view; the background stays.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/game.h"

namespace mc {

// Every instance a scroll moves: the course classes, and the generator and the cat, which
// carry group_scrolled.
inline constexpr uint32_t kScrolledGroups =
    group_wall | group_noncollision_scroll | group_marker | group_coin | group_scrolled;

// The distance between two rows of the course.
inline constexpr double kRowSpacing = 224;

// Moves every scrolled instance down by dy.
void scroll_course(World& w, double dy);

// y + step, n times over, with the bytes n separate additions give: one addition when none
// of them would round (step a power of two), else n of them.
inline double add_repeated(double y, double step, int n) {
  if (n <= 1) return n == 1 ? y + step : y;
  const double sum = y + step * n;
  // Whole units (1, or the step when it is smaller): a start and a whole move each below
  // 2^52 units keep every sum on the way a whole number below 2^53 units, which a double
  // holds exactly.
  const double unit = step < 1 ? step : 1;
  const double q = y / unit;  // exact: unit is a power of two
  constexpr double kExact = 4503599627370496.0;  // 2^52
  if (std::fabs(q) < kExact && std::fabs(step * n / unit) < kExact && double(int64_t(q)) == q) return sum;
  // The sums stay in y's binade or below, whose spacing 2^(e - 1075) divides the step
  // 2^(binade(step) - 1023): none rounds. (A NaN or an infinity has the top exponent and
  // takes the loop, as it did.)
  const auto binade = [](double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return int((bits >> 52) & 0x7FF);
  };
  const int e = binade(y);
  if (e != 0 && e < 0x7FF && binade(sum) <= e && e <= binade(step) + 52) return sum;
  for (int i = 0; i < n; ++i) y += step;
  return y;
}

class scroll_120 : public GameObject<scroll_120> {
 public:
  static constexpr std::string_view kName = "scroll_120";
  static constexpr int kMoves = 112;
  static constexpr double kStep = 2;
  static constexpr double kBackgroundStep = 0.125;  // 14 pixels a gap: a slow parallax
  static_assert(kMoves * kStep == kRowSpacing, "one gap scrolls one row spacing");

  void on_step() override;
  void describe(FieldWriter& out) const override;

  int moves_left = kMoves;
};

class scroll_stars : public GameObject<scroll_stars> {
 public:
  static constexpr std::string_view kName = "scroll_stars";
  static constexpr int kFrames = 999;
  static constexpr double kStep = 2;
  static constexpr double kCatCeiling = 768;  // the course moves while the cat is above it

  void on_step() override;
  void describe(FieldWriter& out) const override;

  int frames_left = kFrames;
};

}  // namespace mc
