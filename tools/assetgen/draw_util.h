// Shared helpers of the recipes: ordered dithering between two palette colours, smooth
// periodic noise for silhouettes and textures, and small shape stamps.
#pragma once
#include <cmath>
#include <vector>

#include "image.h"
#include "rng.h"

namespace ag {

// The 4 x 4 Bayer threshold of a pixel, in (0, 1).
inline double bayer(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// a or b at pixel (x, y) so that an area shows b with coverage t: dithering keeps every
// pixel a palette colour.
inline Color dither(Color a, Color b, double t, int x, int y) { return t > bayer(x, y) ? b : a; }

// Smooth noise with period `period` (whole numbers give seamless wrap), values in 0..1.
class PeriodicNoise {
 public:
  PeriodicNoise(uint64_t seed, int period) : values_(size_t(period)) {
    Rng r(seed);
    for (double& v : values_) v = r.real();
  }
  double operator()(double x) const {
    const int n = int(values_.size());
    const double f = std::floor(x);
    const double t = x - f;
    const int i = ((int(f) % n) + n) % n;
    const double s = t * t * (3 - 2 * t);
    return values_[size_t(i)] * (1 - s) + values_[size_t((i + 1) % n)] * s;
  }

 private:
  std::vector<double> values_;
};

// Sum of octaves of periodic noise: a ridge line for mountains and hills.
inline double ridge(const std::vector<PeriodicNoise>& oct, double x, double base_period) {
  double v = 0, amp = 1, total = 0, scale = 1;
  for (const PeriodicNoise& n : oct) {
    v += n(x / base_period * scale) * amp;
    total += amp;
    amp *= 0.5;
    scale *= 2;
  }
  return v / total;
}

// Draws src rotated by `deg` about its centre into dst centred at (cx, cy).
inline void draw_rotated(Img& dst, const Img& src, double cx, double cy, double deg) {
  const double a = deg * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
  const int r = int(std::ceil(std::hypot(src.w, src.h) / 2)) + 1;
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      const double sx = ca * x + sa * y + src.w / 2.0, sy = -sa * x + ca * y + src.h / 2.0;
      const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
      if (src.inside(ix, iy)) dst.blend(int(std::floor(cx)) + x, int(std::floor(cy)) + y, src.at(ix, iy));
    }
}

}  // namespace ag
