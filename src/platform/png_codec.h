// A PNG codec with no library under it, for builds without libpng and zlib (the web build).
// It writes RGBA8 PNGs compressed with fixed-code DEFLATE (small for the game's flat pixel
// art, and the same bytes for the same pixels everywhere), and reads the PNGs the game and
// its asset generator write and any other non-interlaced one: every colour type, bit
// depths 1 to 16, palette transparency, any DEFLATE stream.
#pragma once
#include <string>
#include <string_view>

#include "platform/png_io.h"

namespace mc {

// The bytes of a PNG file of `img`; empty when the image is empty or its size is wrong.
std::string encode_png_plain(const RgbaImage& img);

// Decodes a whole PNG file into RGBA8. False with a short reason in `why` ("bad CRC in
// IDAT", "interlaced pictures are not read") on anything it cannot read; `img` is then
// left empty. Bounded: never reads past `bytes`, never inflates past the picture's size.
bool decode_png_plain(std::string_view bytes, RgbaImage& img, std::string& why);

// Inflates a whole zlib stream into `out`, refusing to grow it past `max_out` bytes; checks
// the stream's Adler-32. False with the reason in `why` otherwise.
bool zlib_inflate(std::string_view stream, size_t max_out, std::string& out, std::string& why);

}  // namespace mc
