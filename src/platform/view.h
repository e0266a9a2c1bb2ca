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

// Where a frame image of frame_w x frame_h is shown in a window of w x h pixels: scaled to
// fit the window's shown_area, its shape kept (it differs from the area's only by the
// rounding of the view to whole frame pixels, or by a resize the game sees next frame),
// centred, at least one pixel each way. A window or frame with a side of 0 or less shows it
// nowhere (all zero).
WindowArea frame_place(int window_w, int window_h, int frame_w, int frame_h);

// A part of a surface as shares (0..1) of its sides.
struct Shares {
  double x = 0, y = 0, w = 1, h = 1;
};

// The shares of a window of w x h pixels that `area` covers.
Shares shares_of(const WindowArea& area, int window_w, int window_h);

// The view coordinates of a pointer at (fx, fy), given as shares of the surface the events
// come from, where the frame image covers `shown` of that surface.
// Positions keep two decimals, so that recordings stay short; a pointer outside the frame
// gives a position outside the view.
struct ViewPoint {
  double x = 0, y = 0;
};
ViewPoint pointer_to_view(double fx, double fy, const Shares& shown, const View& view);

}  // namespace mc
