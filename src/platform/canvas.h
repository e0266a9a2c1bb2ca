// An RGBA8 picture in memory: the frame image, an off-screen surface, or a sprite sheet.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/png_io.h"

namespace mc {

struct Color {
  uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h) { resize(w, h); }

  void resize(int w, int h);
  // Every pixel becomes (r, g, b, a).
  void clear(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 0);
  // The same for rows y0..y1 (clipped to the canvas).
  void clear_rows(int y0, int y1, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  int w() const { return img_.w; }
  int h() const { return img_.h; }
  uint8_t* row(int y) { return img_.px.data() + size_t(y) * img_.w * 4; }
  const uint8_t* row(int y) const { return img_.px.data() + size_t(y) * img_.w * 4; }
  const uint8_t* pixel(int x, int y) const { return row(y) + x * 4; }

  const RgbaImage& image() const { return img_; }
  bool save_png(const std::string& path) const { return mc::save_png(path, img_); }

 private:
  RgbaImage img_;
};

}  // namespace mc
