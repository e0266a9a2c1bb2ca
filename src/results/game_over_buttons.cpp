#include "results/game_over_buttons.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/sprite.h"

namespace mc {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The strip takes touches this far above the view's bottom edge and lower.
constexpr double kStripTop = 185;

// One row per button: x relative to the view's centre, y relative to its bottom edge.
struct StripCell {
  double x_lo, x_hi, y_lo, y_hi;
  StripButton button;
};
constexpr double kColumnSplit = -95;  // left column | middle column
constexpr double kPlaySplit = 5;      // middle column | play again
constexpr double kRowSplit = -105;    // upper row | lower row
constexpr auto kStripCells = std::to_array<StripCell>({
    {kPlaySplit, kInf, -kInf, kInf, strip_play},
    {-kInf, kColumnSplit, kRowSplit, kInf, strip_settings},
    {kColumnSplit, kPlaySplit, kRowSplit, kInf, strip_leaderboards},
    {-kInf, kColumnSplit, -kInf, kRowSplit, strip_catselect},
    {kColumnSplit, kPlaySplit, -kInf, kRowSplit, strip_share},
});
static_assert(kStripCells.size() == kStripButtonCount, "one cell per strip button");

}  // namespace

HitRect strip_button_area(const View& v, StripButton button) {
  const double cx = v.left() + v.w / 2.0;
  const double bottom = v.bottom();
  for (const StripCell& c : kStripCells) {
    if (c.button != button) continue;
    return {cx + c.x_lo, std::max(bottom - kStripTop, bottom + c.y_lo), cx + c.x_hi, bottom + c.y_hi};
  }
  return {};
}

StripButton strip_button_at(const View& v, double x, double y) {
  for (const StripCell& c : kStripCells) {
    if (strip_button_area(v, c.button).contains(x, y)) return c.button;
  }
  return strip_none;
}

HitRect banner_button_area(const View& v, int bw, int bh, double slot_y, double banner_ydisplace,
                           double displace) {
  const double cy = v.top() + v.h / 2.0;
  const double shift = slot_y - banner_ydisplace;
  HitRect r;
  r.l = v.right() - kArtScale * bw - kBannerButtonRightGap - displace;
  r.r = v.right() - kBannerButtonRightGap - displace;
  // Not symmetric on purpose: bh above the line, the button's full drawn height 5·bh below.
  r.t = cy - bh - kBannerButtonLift + shift;
  r.b = cy + kArtScale * bh - kBannerButtonLift + shift;
  return r;
}

}  // namespace mc
