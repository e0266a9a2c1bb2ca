// Reading and writing RGBA8 PNG files (libpng). Deterministic output: the same pixels
// always give the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mc {

struct RgbaImage {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> px;  // w * h * 4 bytes, rows top to bottom, R G B A
};

// Writes img to path. Returns false (and writes nothing usable) on any error.
bool save_png(const std::string& path, const RgbaImage& img);

// Reads any PNG (palette, grey, RGB, with or without alpha, 8 or 16 bit) as RGBA8.
// Returns false on a missing or damaged file; img is left empty then.
bool load_png(const std::string& path, RgbaImage& img);

}  // namespace mc
