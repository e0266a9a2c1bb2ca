#include "platform/canvas.h"

namespace mc {

void Canvas::resize(int w, int h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  img_.w = w;
  img_.h = h;
  img_.px.assign(size_t(w) * h * 4, 0);
}

void Canvas::clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  for (size_t i = 0; i < img_.px.size(); i += 4) {
    img_.px[i] = r;
    img_.px[i + 1] = g;
    img_.px[i + 2] = b;
    img_.px[i + 3] = a;
  }
}

}  // namespace mc
