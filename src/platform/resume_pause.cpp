#include "platform/resume_pause.h"

#include <cstdint>

#include "platform/overlay_text.h"

namespace mc {

void ResumePause::draw_over(Canvas& frame) const {
  if (!held_) return;
  for (int y = 0; y < frame.h(); ++y) {
    uint8_t* p = frame.row(y);
    for (int i = 0; i < frame.w() * 4; i += 4) {
      for (int c = 0; c < 3; ++c) p[i + c] = uint8_t(p[i + c] * kDim / 256);
    }
  }
  // On a band a little taller than the letters, at the middle of the frame.
  const int band_h = overlay::kGlyphH + 6, band_y = frame.h() / 2 - band_h / 2;
  overlay::fill(frame, {0, band_y, frame.w(), band_h}, Color{40, 52, 96});
  overlay::draw_text(frame, frame.w() / 2, band_y + 3, kText, Color{255, 255, 255});
}

}  // namespace mc
