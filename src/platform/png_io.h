// Reading and writing RGBA8 PNG files (libpng). Deterministic output: the same pixels
// always give the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mc {

class DevLog;

// The largest PNG file and picture side load_png takes: far above any picture of the game.
inline constexpr size_t kMaxPngFileBytes = size_t(64) << 20;
inline constexpr uint32_t kMaxPngSide = 16384;

struct RgbaImage {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> px;  // w * h * 4 bytes, rows top to bottom, R G B A
};

// Writes img to path. Returns false (and writes nothing usable) on any error.
bool save_png(const std::string& path, const RgbaImage& img);

// Reads any PNG (palette, grey, RGB, with or without alpha, 8 or 16 bit) as RGBA8.
// Returns false on a missing, too large or damaged file; img is left empty then. libpng's
// errors and warnings go to `log` (when given) as "png: PATH: what", never to stderr.
bool load_png(const std::string& path, RgbaImage& img, DevLog* log = nullptr);
// The same for the bytes of a PNG file; `name` only names it in the log lines.
bool decode_png(std::string_view bytes, RgbaImage& img, DevLog* log = nullptr,
                std::string_view name = "(memory)");

}  // namespace mc
