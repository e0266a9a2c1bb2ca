/*
 * Stateless geometry between window, view and frame image. shown_area picks the part of the window
 * the game gets, compute_view_size turns a display's shape into a view, and frame_place fits a
 * frame image into the shown area. shares_of and pointer_to_view serve the way back, from a
 * pointer on the surface to a place in the view.
 */
#include "platform/view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mc {

ViewSize compute_view_size(int display_w, int display_h) {
  if (display_w <= 0 || display_h <= 0) return {};
  const double aspect = double(display_w) / double(display_h);
  ViewSize v;
  double w, h;
  if (display_w < display_h) {
    w = kBaseViewW;
    // A 1080 x 2400 display has aspect 0.45, so the view is 540 x 1200.
    h = kBaseViewW / aspect;
  } else {
    // A 1920 x 1080 display gives h = 960 and w = 1706.67, cut to 1706 below.
    h = std::min(kBaseViewH, display_h);
    w = h * aspect;
  }
  v.clamped = w > kMaxViewSide || h > kMaxViewSide;
  v.w = int(std::min<double>(w, kMaxViewSide));
  v.h = int(std::min<double>(h, kMaxViewSide));
  // A display so extreme that a side vanishes keeps one art pixel of it.
  v.w = std::max(v.w, kFrameDivisor);
  v.h = std::max(v.h, kFrameDivisor);
  return v;
}

WindowArea shown_area(int window_w, int window_h) {
  if (window_w <= 0 || window_h <= 0) return {0, 0, window_w, window_h};
  // w / h > 3 / 4, in whole numbers: no rounding decides which side of the rule a window is.
  if (int64_t(window_w) * kWidestShownH <= int64_t(window_h) * kWidestShownW) return {0, 0, window_w, window_h};
  // A 1600 x 900 window gets a column 675 wide at x = 462. The lower limit of 1 matters for a
  // window one pixel tall, where 3 / 4 cuts down to 0.
  const int w = std::max(1, int(int64_t(window_h) * kWidestShownW / kWidestShownH));
  return {(window_w - w) / 2, 0, w, window_h};
}

WindowArea frame_place(int window_w, int window_h, int frame_w, int frame_h) {
  if (window_w <= 0 || window_h <= 0 || frame_w <= 0 || frame_h <= 0) return {};
  const WindowArea area = shown_area(window_w, window_h);
  const double scale = std::min(double(area.w) / frame_w, double(area.h) / frame_h);
  WindowArea placed;
  placed.w = std::max(1, int(std::lround(frame_w * scale)));
  placed.h = std::max(1, int(std::lround(frame_h * scale)));
  placed.x = area.x + (area.w - placed.w) / 2;
  placed.y = area.y + (area.h - placed.h) / 2;
  return placed;
}

// Both window sides must be above 0, since they are divisors here.
Shares shares_of(const WindowArea& area, int window_w, int window_h) {
  return {double(area.x) / window_w, double(area.y) / window_h, double(area.w) / window_w, double(area.h) / window_h};
}

ViewPoint pointer_to_view(double fx, double fy, const Shares& shown, const View& view) {
  constexpr double kPositionSteps = 100;  // two decimals
  // The result counts from the view's own corner: view.x and view.y are not added.
  return {std::round((fx - shown.x) / shown.w * view.w * kPositionSteps) / kPositionSteps,
          std::round((fy - shown.y) / shown.h * view.h * kPositionSteps) / kPositionSteps};
}

}  // namespace mc
