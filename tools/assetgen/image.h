// The generator's drawing surface: an RGBA picture with the few pixel-art operations the
// recipes need (plots, spans, rectangles, ellipses, outlines, copies). Everything works in
// native pixels; nothing is smoothed, so the same calls always give the same pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/png_io.h"

namespace ag {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color&, const Color&) = default;
};
inline constexpr Color kClear{0, 0, 0, 0};

// Mixes a toward b by t in 0..1 (alpha included).
Color mix(Color a, Color b, double t);
// The same colour with alpha scaled by t.
Color fade(Color c, double t);

struct Img {
  int w = 0, h = 0;
  std::vector<Color> px;

  Img() = default;
  Img(int width, int height, Color fill = kClear) : w(width), h(height), px(size_t(width) * height, fill) {}

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  Color at(int x, int y) const { return inside(x, y) ? px[size_t(y) * w + x] : kClear; }
  bool solid(int x, int y) const { return at(x, y).a > 0; }
  // Replaces the pixel (no blending).
  void set(int x, int y, Color c) {
    if (inside(x, y)) px[size_t(y) * w + x] = c;
  }
  // Draws c over the pixel with alpha blending.
  void blend(int x, int y, Color c);
  // Sets only where the pixel is already solid (for shading inside a shape).
  void shade(int x, int y, Color c) {
    if (solid(x, y)) set(x, y, c);
  }

  void fill(Color c);
  void rect(int x, int y, int rw, int rh, Color c);
  void hline(int x0, int x1, int y, Color c);
  void vline(int x, int y0, int y1, Color c);
  void line(int x0, int y0, int x1, int y1, Color c);
  // Filled ellipse inside the box [cx - rx, cx + rx] x [cy - ry, cy + ry] (centre may be .5).
  void ellipse(double cx, double cy, double rx, double ry, Color c);
  // Ellipse outline one pixel thick.
  void ring(double cx, double cy, double rx, double ry, Color c);
  // Copies src with its top-left at (x, y); blended unless `replace`.
  void draw(const Img& src, int x, int y, bool replace = false);
  // Adds a one-pixel outline of colour c around every solid pixel (4-neighbourhood, or
  // 8 with `diagonal`), into clear pixels only.
  void outline(Color c, bool diagonal = false);
  // Replaces every solid pixel's colour with c, keeping alpha.
  void recolor(Color c);
  Img flipped_x() const;
  Img crop(int x, int y, int cw, int ch) const;
  // Nearest-neighbour scale by whole factors.
  Img scaled(int fx, int fy) const;
  // Resampled to an arbitrary size (nearest neighbour).
  Img resized(int nw, int nh) const;

  mc::RgbaImage to_rgba() const;
};

// Frames laid side by side, left to right (the game's strip layout).
Img strip(const std::vector<Img>& frames);

}  // namespace ag
