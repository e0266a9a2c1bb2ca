#include "platform/view.h"

#include <algorithm>
#include <cstdint>

namespace mc {

ViewSize compute_view_size(int display_w, int display_h) {
  if (display_w <= 0 || display_h <= 0) return {};
  const double aspect = double(display_w) / double(display_h);
  ViewSize v;
  double w, h;
  if (display_w < display_h) {
    w = kBaseViewW;
    h = kBaseViewW / aspect;
  } else {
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
  const int w = std::max(1, int(int64_t(window_h) * kWidestShownW / kWidestShownH));
  return {(window_w - w) / 2, 0, w, window_h};
}

}  // namespace mc
