// The library-free PNG codec and CRC-32 of the web build, held against libpng and zlib: it
// must read what they write (every colour type and depth, every filter), write what they
// read, and refuse damaged files without reading past them.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/crc32.h"
#include "platform/png_codec.h"
#include "platform/png_io.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The pixels of a w x h test picture of `channels` samples of `depth` bits, in libpng's
// layout (big-endian 16-bit samples, packed low depths): a gradient with some noise, so
// every filter libpng picks has work to do.
std::vector<png_byte> test_rows(int w, int h, int channels, int depth, std::mt19937& random) {
  const size_t row_bytes = (size_t(w) * channels * depth + 7) / 8;
  std::vector<png_byte> rows(row_bytes * h);
  for (int y = 0; y < h; ++y) {
    for (size_t i = 0; i < row_bytes; ++i) {
      rows[y * row_bytes + i] = png_byte((i * 7 + y * 3) / 4 + (random() % 4 == 0 ? random() % 255 : 0));
    }
  }
  return rows;
}

// libpng's own file of such a picture, with a palette (and its transparency) for type 3.
std::string libpng_file(int w, int h, int colour, int depth, int channels, int filters,
                        const std::vector<png_byte>& rows) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, depth, colour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, 0, filters);
  std::vector<png_color> palette(256);
  std::vector<png_byte> alpha(256);
  if (colour == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < 256; ++i) {
      palette[i] = {png_byte(i), png_byte(255 - i), png_byte(i * 3)};
      alpha[i] = png_byte(i * 5);
    }
    png_set_PLTE(png, info, palette.data(), 1 << depth);
    png_set_tRNS(png, info, alpha.data(), 1 << (depth - 1), nullptr);
  }
  png_write_info(png, info);
  const size_t row_bytes = (size_t(w) * channels * depth + 7) / 8;
  for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rows.data() + y * row_bytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngCodec, ReadsEveryKindOfPictureLibpngWritesAsLibpngReadsIt) {
  struct Case {
    int colour, depth, channels;
  };
  const Case cases[] = {
      {PNG_COLOR_TYPE_GRAY, 1, 1},       {PNG_COLOR_TYPE_GRAY, 2, 1},  {PNG_COLOR_TYPE_GRAY, 4, 1},
      {PNG_COLOR_TYPE_GRAY, 8, 1},       {PNG_COLOR_TYPE_GRAY, 16, 1}, {PNG_COLOR_TYPE_PALETTE, 1, 1},
      {PNG_COLOR_TYPE_PALETTE, 4, 1},    {PNG_COLOR_TYPE_PALETTE, 8, 1}, {PNG_COLOR_TYPE_RGB, 8, 3},
      {PNG_COLOR_TYPE_RGB, 16, 3},       {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2}, {PNG_COLOR_TYPE_RGBA, 8, 4}, {PNG_COLOR_TYPE_RGBA, 16, 4},
  };
  const int kFilterChoices[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  std::mt19937 random(3);
  for (const Case& c : cases) {
    for (int filters : kFilterChoices) {
      const int w = 37, h = 23;  // odd sizes: packed rows end mid-byte
      const auto rows = test_rows(w, h, c.channels, c.depth, random);
      const std::string file = libpng_file(w, h, c.colour, c.depth, c.channels, filters, rows);
      mc::RgbaImage want, got;
      ASSERT_TRUE(mc::decode_png(file, want));
      std::string why;
      ASSERT_TRUE(mc::decode_png_plain(file, got, why)) << "type " << c.colour << " depth " << c.depth << ": " << why;
      EXPECT_EQ(got.w, want.w);
      EXPECT_EQ(got.h, want.h);
      EXPECT_EQ(got.px, want.px) << "type " << c.colour << " depth " << c.depth << " filters " << filters;
    }
  }
}

TEST(PngCodec, ReadsTheGeneratedSpritesAsLibpngDoes) {
  int read = 0;
  for (const auto& e : fs::directory_iterator(fs::path(MC_ASSETS_DIR) / "sprites")) {
    if (e.path().extension() != ".png") continue;
    const std::string file = read_file(e.path());
    mc::RgbaImage want, got;
    ASSERT_TRUE(mc::decode_png(file, want)) << e.path();
    std::string why;
    ASSERT_TRUE(mc::decode_png_plain(file, got, why)) << e.path() << ": " << why;
    ASSERT_EQ(got.px, want.px) << e.path();
    ++read;
  }
  EXPECT_GT(read, 0);
}

TEST(PngCodec, WritesPicturesLibpngReadsBack) {
  std::mt19937 random(11);
  for (auto [w, h] : {std::pair{1, 1}, {3, 70000 / 12}, {540, 960}}) {  // one and many stored blocks
    mc::RgbaImage img;
    img.w = w;
    img.h = h;
    img.px.resize(size_t(w) * h * 4);
    for (auto& b : img.px) b = uint8_t(random());
    const std::string file = mc::encode_png_plain(img);
    EXPECT_EQ(file, mc::encode_png_plain(img)) << "the same pixels give the same bytes";
    mc::RgbaImage back;
    ASSERT_TRUE(mc::decode_png(file, back)) << w << "x" << h;
    EXPECT_EQ(back.px, img.px);
    std::string why;
    ASSERT_TRUE(mc::decode_png_plain(file, back, why)) << why;
    EXPECT_EQ(back.px, img.px);
  }
  EXPECT_EQ(mc::encode_png_plain(mc::RgbaImage{}), "");
}

// The game's pictures are flat pixel art: the writer must shrink them as a PNG should (a
// share picture the size of the view must not weigh megabytes), and keep every pixel.
TEST(PngCodec, CompressesPixelArtAndKeepsEveryPixel) {
  mc::RgbaImage sprite;
  ASSERT_TRUE(mc::load_png(std::string(MC_ASSETS_DIR) + "/sprites/spr_cat_10.png", sprite));
  mc::RgbaImage img;
  img.w = 540;
  img.h = 1168;
  img.px.resize(size_t(img.w) * img.h * 4);
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      // Bands of sky with the sprite tiled over them, scaled up 5 times as the share pictures are.
      const int sx = (x / 5) % sprite.w, sy = (y / 5) % sprite.h;
      const uint8_t* from = &sprite.px[(size_t(sy) * sprite.w + sx) * 4];
      uint8_t* to = &img.px[(size_t(y) * img.w + x) * 4];
      const bool sky = from[3] == 0;
      for (int c = 0; c < 3; ++c) to[c] = sky ? uint8_t(120 + y / 40 + c * 20) : from[c];
      to[3] = 255;
    }
  }
  const std::string file = mc::encode_png_plain(img);
  EXPECT_LT(file.size(), img.px.size() / 20) << "only " << img.px.size() / double(file.size()) << " times smaller";
  mc::RgbaImage back;
  ASSERT_TRUE(mc::decode_png(file, back));
  EXPECT_EQ(back.px, img.px);
}

TEST(PngCodec, RefusesDamagedFilesWithAReason) {
  const std::string good = read_file(fs::path(MC_ASSETS_DIR) / "sprites" / "spr_cat_10.png");
  ASSERT_FALSE(good.empty());
  std::string why;
  mc::RgbaImage out;
  for (size_t cut = 0; cut < good.size(); cut += 1 + good.size() / 300) {
    EXPECT_FALSE(mc::decode_png_plain(good.substr(0, cut), out, why)) << "cut at " << cut;
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(out.px.empty());
  }
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    std::string bad = good;
    bad[random() % bad.size()] ^= char(1 + random() % 255);
    mc::decode_png_plain(bad, out, why);  // a flip in an ancillary chunk may pass; none may crash
  }
  // A stream that inflates far past the picture is stopped at the picture's size.
  std::string bomb(1 << 20, '\0'), inflated;
  uLongf n = compressBound(bomb.size());
  std::string z(n, '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(bomb.data()), bomb.size());
  z.resize(n);
  EXPECT_FALSE(mc::zlib_inflate(z, 1000, inflated, why));
  EXPECT_LE(inflated.size(), 1000u);
  ASSERT_TRUE(mc::zlib_inflate(z, bomb.size(), inflated, why)) << why;
  EXPECT_EQ(inflated, bomb);
}

TEST(Crc32, MatchesZlib) {
  for (std::string s : {std::string(), std::string("a"), std::string("MCMP\x01\0\0\0", 8), std::string(100000, '\xff')}) {
    EXPECT_EQ(mc::crc32_of(s), uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size()))));
  }
}

}  // namespace
