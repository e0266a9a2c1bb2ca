// The view: the part of the room that the frame shows.
#pragma once

namespace mc {

// The game's reference view, portrait.
inline constexpr int kBaseViewW = 540;
inline constexpr int kBaseViewH = 960;
// The frame image is this many times smaller than the view (one pixel per art pixel).
inline constexpr int kFrameDivisor = 5;
// Every picture is drawn at this many room pixels per native pixel, so one art pixel is one
// pixel of the frame image.
inline constexpr double kArtScale = kFrameDivisor;

// No side of the view grows past this, whatever the display's shape: a 1 x 10000 display
// would otherwise ask for a frame image of a million rows.
inline constexpr int kMaxViewSide = 8 * kBaseViewH;

struct ViewSize {
  int w = kBaseViewW;
  int h = kBaseViewH;
  bool clamped = false;  // the display's shape asked for more than kMaxViewSide
};

// The view for a display of w x h pixels. Portrait displays get a view 540 wide and as tall
// as their shape asks; landscape and square ones min(960, h) tall and as wide as their shape
// asks. Both cut down to whole numbers, then kept within kMaxViewSide. A display with a
// zero or negative side is treated as the base size.
ViewSize compute_view_size(int display_w, int display_h);

// The widest shape the game is shown in, width to height. A window wider than this (a phone
// or tablet held sideways, a wide desktop window) shows the game in a centred column of this
// shape as tall as the window, and the backend paints what lies around it; a window as
// narrow or narrower (every phone and tablet held upright) shows it whole.
inline constexpr int kWidestShownW = 3, kWidestShownH = 4;

// A rectangle of a window, in its pixels.
struct WindowArea {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowArea&) const = default;
};

// Where in a window of w x h pixels the game is shown: the whole window, or the centred
// portrait column of the widest shape. Its size is the display size the game is given. A
// window with a side of 0 or less is given back as it is (nothing to show in).
WindowArea shown_area(int window_w, int window_h);

struct View {
  double x = 0, y = 0;
  int w = kBaseViewW, h = kBaseViewH;
  int port_w = kBaseViewW, port_h = kBaseViewH;
  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + w; }
  double bottom() const { return y + h; }
};

// The view's centre, which the screens lay out from.
inline double view_centre_x(const View& v) { return v.left() + v.w / 2.0; }
inline double view_centre_y(const View& v) { return v.top() + v.h / 2.0; }

}  // namespace mc
