// Where the game-over screen's buttons take the touch: the banner buttons and the strip of
// five along the bottom. All bounds are strict: a touch exactly on an edge is outside.
#pragma once
#include "platform/view.h"
#include "ui/button.h"

namespace mc {

// The strip's buttons, numbered as `button_index` counts them (0 = none).
enum StripButton { strip_none = 0, strip_play = 1, strip_catselect = 2, strip_share = 3,
                   strip_settings = 4, strip_leaderboards = 5 };

inline constexpr int kStripButtonCount = 5;

// The area of one strip button, in room pixels.
HitRect strip_button_area(const View& v, StripButton button);
// The strip button under a touch at room position (x, y), or strip_none.
StripButton strip_button_at(const View& v, double x, double y);

// A banner's button stands this far in from the view's right edge (after the slide-in) and
// this far above its band's centre line; its drawing and its area both measure from here.
inline constexpr double kBannerButtonRightGap = 5;
inline constexpr double kBannerButtonLift = 30;

// The area of a banner's button: bw x bh is the button sprite's native size, slot_y the
// banner's slot offset; `banner_ydisplace` and `displace` as the screen holds them.
HitRect banner_button_area(const View& v, int bw, int bh, double slot_y, double banner_ydisplace,
                           double displace);

}  // namespace mc
