#include "platform/canvas.h"

#include <algorithm>
#include <cstring>

namespace mc {

void Canvas::resize(int w, int h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  img_.w = w;
  img_.h = h;
  img_.px.assign(size_t(w) * h * 4, 0);
}

void Canvas::clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { clear_rows(0, img_.h, r, g, b, a); }

void Canvas::clear_rows(int y0, int y1, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  y0 = std::max(y0, 0);
  y1 = std::min(y1, img_.h);
  if (y0 >= y1) return;
  uint8_t* px = row(y0);
  const size_t bytes = size_t(y1 - y0) * img_.w * 4;
  // The frame image is cleared every frame: one memset when the four bytes agree (the usual
  // transparent black), else whole pixels written as words, which the compiler vectorises.
  if (r == g && g == b && b == a) {
    std::memset(px, r, bytes);
    return;
  }
  const uint8_t pixel[4] = {r, g, b, a};
  uint32_t word;
  std::memcpy(&word, pixel, 4);
  for (size_t i = 0; i < bytes; i += 4) std::memcpy(px + i, &word, 4);
}

}  // namespace mc
