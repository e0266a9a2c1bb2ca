/*
 * Shapes and lines plot through blend, which clips to the picture and mixes by alpha, while
 * outlines, flips, crops and resizes write through set, which replaces. Reads through at give
 * clear outside the picture, so neighbour tests and crops need no special case at the edges. ring
 * and outline take their decisions from a separate picture, so pixels they have just written never
 * count as part of the shape.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ag {

Color mix(Color a, Color b, double t) {
  // The bytes promote to int, so y - x may be negative: 200 toward 100 at t = 0.25 gives 175.
  auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color fade(Color c, double t) {
  c.a = uint8_t(std::lround(std::clamp(t, 0.0, 1.0) * c.a));
  return c;
}

void Img::blend(int x, int y, Color c) {
  if (!inside(x, y) || c.a == 0) return;
  Color& d = px[size_t(y) * w + x];
  if (c.a == 255 || d.a == 0) {
    d = c;
    return;
  }
  const double sa = c.a / 255.0, da = d.a / 255.0;
  // Stored colours are not premultiplied by alpha, hence the division by oa in ch. Two layers of
  // alpha 128 give oa = 0.752, stored as 192.
  const double oa = sa + da * (1 - sa);
  auto ch = [&](uint8_t s, uint8_t t) {
    return uint8_t(std::lround((s * sa + t * da * (1 - sa)) / oa));
  };
  d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), uint8_t(std::lround(oa * 255))};
}

void Img::fill(Color c) { std::fill(px.begin(), px.end(), c); }

void Img::rect(int x, int y, int rw, int rh, Color c) {
  for (int j = y; j < y + rh; ++j)
    for (int i = x; i < x + rw; ++i) blend(i, j, c);
}

void Img::hline(int x0, int x1, int y, Color c) {
  if (x0 > x1) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) blend(x, y, c);
}

void Img::vline(int x, int y0, int y1, Color c) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) blend(x, y, c);
}

void Img::line(int x0, int y0, int x1, int y1, Color c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // Bresenham's error term, with dy kept negative. From (0,0) to (3,1) it starts at 2 and plots
  // (0,0), (1,0), (2,1), (3,1), each pixel once, so a translucent line stays even.
  int err = dx + dy;
  for (;;) {
    blend(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void Img::ellipse(double cx, double cy, double rx, double ry, Color c) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y) {
    for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
      // The radii grow by half a pixel so the outermost pixels count. With both radii 2, offset
      // (2,1) gives 0.64 + 0.16 and is drawn; corner (2,2) gives 1.28 and is not.
      const double u = (x + 0.5 - (cx + 0.5)) / (rx + 0.5), v = (y + 0.5 - (cy + 0.5)) / (ry + 0.5);
      if (u * u + v * v <= 1.0) blend(x, y, c);
    }
  }
}

void Img::ring(double cx, double cy, double rx, double ry, Color c) {
  Img mask(w, h);
  mask.ellipse(cx, cy, rx, ry, {255, 255, 255, 255});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask.solid(x, y) && (!mask.solid(x - 1, y) || !mask.solid(x + 1, y) ||
                               !mask.solid(x, y - 1) || !mask.solid(x, y + 1)))
        blend(x, y, c);
}

void Img::draw(const Img& src, int x, int y, bool replace) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      const Color c = src.px[size_t(j) * src.w + i];
      // Replacing also copies clear pixels, which erases what was there; blending skips them.
      if (replace) set(x + i, y + j, c);
      else blend(x + i, y + j, c);
    }
}

void Img::outline(Color c, bool diagonal) {
  Img orig = *this;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (orig.solid(x, y)) continue;
      bool near = orig.solid(x - 1, y) || orig.solid(x + 1, y) || orig.solid(x, y - 1) ||
                  orig.solid(x, y + 1);
      if (diagonal) {
        near = near || orig.solid(x - 1, y - 1) || orig.solid(x + 1, y - 1) ||
               orig.solid(x - 1, y + 1) || orig.solid(x + 1, y + 1);
      }
      if (near) set(x, y, c);
    }
}

void Img::recolor(Color c) {
  for (Color& p : px)
    if (p.a > 0) p = Color{c.r, c.g, c.b, p.a};
}

Img Img::flipped_x() const {
  Img out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.set(w - 1 - x, y, at(x, y));
  return out;
}

Img Img::crop(int x, int y, int cw, int ch) const {
  Img out(cw, ch);
  for (int j = 0; j < ch; ++j)
    for (int i = 0; i < cw; ++i) out.set(i, j, at(x + i, y + j));
  return out;
}

Img Img::scaled(int fx, int fy) const {
  Img out(w * fx, h * fy);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.set(x, y, at(x / fx, y / fy));
  return out;
}

Img Img::resized(int nw, int nh) const {
  Img out(nw, nh);
  // Multiplying before dividing keeps the fraction until the end: 3 columns stretched to 5 read
  // columns 0, 0, 1, 1, 2.
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x) out.set(x, y, at(x * w / nw, y * h / nh));
  return out;
}

mc::RgbaImage Img::to_rgba() const {
  mc::RgbaImage out;
  out.w = w;
  out.h = h;
  out.px.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < px.size(); ++i) {
    // Fully clear pixels are stored as 0,0,0,0 so that the files stay byte-stable.
    const Color c = px[i].a == 0 ? kClear : px[i];
    out.px[i * 4 + 0] = c.r;
    out.px[i * 4 + 1] = c.g;
    out.px[i * 4 + 2] = c.b;
    out.px[i * 4 + 3] = c.a;
  }
  return out;
}

Img strip(const std::vector<Img>& frames) {
  if (frames.empty()) return {};
  const int fw = frames[0].w, fh = frames[0].h;
  Img out(fw * int(frames.size()), fh);
  // Cells take the first frame's size, so all frames should share it: a taller one is cut off, a
  // wider one runs into the next cell.
  for (size_t i = 0; i < frames.size(); ++i) out.draw(frames[i], int(i) * fw, 0, true);
  return out;
}

}  // namespace ag
