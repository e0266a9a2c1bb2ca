/*
 * Averages each block of frame pixels into one output pixel, dims it and writes it opaque; the
 * output is resized only when its size differs, since every pixel is overwritten anyway.
 */
#include "platform/backdrop.h"

#include <algorithm>
#include <cstdint>

namespace mc {

void make_backdrop(const Canvas& frame, Canvas& out) {
  const int bw = std::max(1, frame.w() / kBackdropDivisor), bh = std::max(1, frame.h() / kBackdropDivisor);
  if (out.w() != bw || out.h() != bh) out.resize(bw, bh);
  for (int by = 0; by < bh; ++by) {
    uint8_t* dst = out.row(by);
    // The blocks share the frame out evenly, the last ones taking what the division leaves.
    const int y0 = by * frame.h() / bh, y1 = (by + 1) * frame.h() / bh;
    for (int bx = 0; bx < bw; ++bx, dst += 4) {
      const int x0 = bx * frame.w() / bw, x1 = (bx + 1) * frame.w() / bw;
      uint32_t sum[3] = {0, 0, 0}, n = 0;
      for (int y = y0; y < y1; ++y) {
        const uint8_t* p = frame.pixel(x0, y);
        for (int x = x0; x < x1; ++x, p += 4, ++n) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
      // A full 255 comes out as 255 * 80 / 256 = 79. n is 0 only for an empty frame, which gives
      // black instead of dividing by zero.
      for (int c = 0; c < 3; ++c) dst[c] = n ? uint8_t(sum[c] / n * kBackdropBrightness / 256) : 0;
      dst[3] = 255;
    }
  }
}

}  // namespace mc
