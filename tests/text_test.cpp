// Sprite-font text: glyph placement per routine, the centring widths, UTF-8 decoding, and
// one drawing check that the routines stretch glyphs where the layout puts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw.h"
#include "platform/sprite.h"
#include "text/glyph_layouts.h"
#include "text/text.h"
#include "text/utf8.h"

namespace mc {

void PrintTo(const PlacedGlyph& g, std::ostream* os) {
  *os << "{frame " << g.frame << " at " << g.x << ", " << g.y << "}";
}

namespace {

using G = PlacedGlyph;
using R = TextRoutine;

struct LayoutCase {
  const char* what;
  R routine;
  std::string text;
  int w, h;  // the sheet's native frame size
  std::vector<G> glyphs;
};

// Frames follow each routine's layout: text "0123456789", price "1234567890$£¥€.fre",
// coins "*1234567890$", topscore "top1234567890 /", bubble "a..z? /", all "A..Za..z. 1..90/".
const LayoutCase kLayoutCases[] = {
    // Score digits: a lone "1" is left alone; in longer texts the start moves right for
    // leading "1"s and every "1" pulls itself (and what follows) 10 left.
    {"lone one", R::text, "1", 10, 20, {{1, 0, 0}}},
    {"two ones", R::text, "11", 10, 20, {{1, 10, 0}, {1, 35, 0}}},
    {"one second of two", R::text, "21", 10, 20, {{2, 10, 0}, {1, 40, 0}}},
    {"ones at 2nd..4th", R::text, "2111", 10, 20,
     {{2, 20, 0}, {1, 50, 0}, {1, 75, 0}, {1, 100, 0}}},
    {"ones 1st and 3rd, w 8", R::text, "101", 8, 20, {{1, 15, 0}, {0, 40, 0}, {1, 60, 0}}},
    {"no ones", R::text, "907", 10, 20, {{9, 0, 0}, {0, 40, 0}, {7, 80, 0}}},

    // Prices: the currency signs are multi-byte and advance wider than digits.
    {"pound price, w 6", R::text_price, "£1.99", 6, 7,
     {{11, 0, 0}, {0, 30, 0}, {14, 40, 0}, {8, 50, 0}, {8, 75, 0}}},
    {"dollar price", R::text_price, "$0.99", 6, 7,
     {{10, 0, 0}, {9, 30, 0}, {14, 55, 0}, {8, 65, 0}, {8, 90, 0}}},
    {"euro after, comma and space skipped", R::text_price, "0,99 €", 6, 7,
     {{9, 0, 0}, {8, 25, 0}, {8, 50, 0}, {13, 75, 0}}},
    {"euro advances 5w + 5", R::text_price, "€1", 6, 7, {{13, 0, 0}, {0, 35, 0}}},
    {"yen", R::text_price, "¥120", 6, 7, {{12, 0, 0}, {0, 30, 0}, {1, 40, 0}, {9, 65, 0}}},
    {"free", R::text_price, "free", 6, 7, {{15, 0, 0}, {16, 25, 0}, {17, 50, 0}, {17, 75, 0}}},
    {"Latin-1 pound byte skipped", R::text_price, "\xA3" "1", 6, 7, {{0, 0, 0}}},
    {"cut-off euro skipped", R::text_price, "\xE2\x82" "5", 6, 7, {{4, 0, 0}}},

    // Coins: "*" takes a full 5w, "1" pulls in.
    {"coin text 105", R::text_coins, "*105$", 10, 10,
     {{0, 0, 0}, {1, 40, 0}, {10, 70, 0}, {5, 110, 0}, {11, 150, 0}}},
    {"minus skipped without room", R::text_coins, "*-5$", 10, 10,
     {{0, 0, 0}, {5, 50, 0}, {11, 90, 0}}},
    {"lower case skipped", R::text_coins, "*5a$", 10, 10, {{0, 0, 0}, {5, 50, 0}, {11, 90, 0}}},
    {"# skipped in a single-line font", R::text_coins, "*5#5$", 10, 10,
     {{0, 0, 0}, {5, 50, 0}, {5, 90, 0}, {11, 130, 0}}},

    // Top score: the start moves 5 right for every "1", the space advances like a digit.
    {"top 101", R::text_topscore, "top 101", 10, 10,
     {{0, 10, 0}, {1, 50, 0}, {2, 90, 0}, {13, 130, 0}, {3, 160, 0}, {12, 190, 0}, {3, 220, 0}}},
    {"figure with slash, w 8", R::text_topscore, "12/40", 8, 10,
     {{3, -5, 0}, {4, 15, 0}, {14, 45, 0}, {6, 75, 0}, {12, 105, 0}}},

    // Bubble: "#" starts again at x, 5h - 10 lower; "/" is a 10w indent.
    {"line break", R::text_bubble, "ab#cd", 10, 15,
     {{0, 0, 0}, {1, 40, 0}, {2, 0, 65}, {3, 40, 65}}},
    {"indent, space and question mark", R::text_bubble, "/a b?", 10, 15,
     {{28, 0, 0}, {0, 100, 0}, {27, 140, 0}, {1, 170, 0}, {26, 210, 0}}},
    {"upper case is not in the bubble font", R::text_bubble, "aBc", 10, 15,
     {{0, 0, 0}, {2, 40, 0}}},

    // Letter fonts: advances depend on case.
    {"M and m both wide", R::text_all, "Mm", 5, 4, {{12, 0, 0}, {38, 30, 0}}},
    {"W and w both wide, w 7", R::text_all, "Ww", 7, 4, {{22, 0, 0}, {48, 40, 0}}},
    {"I narrow, i narrower", R::text_all, "IiX", 5, 4, {{8, 0, 0}, {34, 20, 0}, {23, 30, 0}}},
    {"j, l, space, k", R::text_all, "jl k", 5, 4,
     {{35, 0, 0}, {37, 15, 0}, {53, 25, 0}, {36, 40, 0}}},
    {"line break 5h + 5", R::text_all, "Ab#1/", 5, 4,
     {{0, 0, 0}, {27, 25, 0}, {54, 0, 25}, {64, 25, 25}}},
};

TEST(TextLayout, PlacesGlyphsPerRoutine) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(layout_glyphs(c.routine, c.text, c.w, c.h), c.glyphs);
  }
}

TEST(TextLayout, EmptyTextDrawsNothing) {
  for (R r : {R::text, R::text_price, R::text_coins, R::text_topscore, R::text_bubble,
              R::text_all}) {
    SCOPED_TRACE(static_cast<int>(r));
    EXPECT_TRUE(layout_glyphs(r, "", 10, 10).empty());
  }
}

// Every layout character maps to its own frame, so the sheet's frame order is the layout.
TEST(TextLayout, EachLayoutCharacterDrawsItsFrame) {
  for (const GlyphSheetSpec& sheet : kGlyphSheets) {
    SCOPED_TRACE(sheet.sprite);
    const std::u32string_view layout = glyph_layout(sheet.routine);
    for (std::size_t k = 0; k < layout.size(); ++k) {
      std::string one;
      const char32_t c = layout[k];
      // Encode the one character back to UTF-8 (layouts hold nothing beyond U+FFFF).
      if (c < 0x80) {
        one = char(c);
      } else if (c < 0x800) {
        one = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
      } else {
        one = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
      }
      const auto glyphs = layout_glyphs(sheet.routine, one, sheet.native_w, sheet.native_h);
      ASSERT_EQ(glyphs.size(), 1u) << "frame " << k;
      EXPECT_EQ(glyphs[0].frame, int(k));
    }
  }
}

// The art is drawn at five times its size: each sheet's native frame, scaled, is the size
// its routine stretches glyphs to, so nothing is squashed.
TEST(TextLayout, SheetsMatchTheirGlyphSize) {
  for (const GlyphSheetSpec& sheet : kGlyphSheets) {
    SCOPED_TRACE(sheet.sprite);
    const GlyphSize size = glyph_size(sheet.routine);
    EXPECT_EQ(sheet.native_w * kArtScale, size.w);
    EXPECT_EQ(sheet.native_h * kArtScale, size.h);
  }
}

TEST(TextWidth, PriceHalfWidthKeepsTheFraction) {
  const struct {
    std::string text;
    double half;
  } cases[] = {
      {"", -2.5},
      {"$0.99", 55.0},
      {"£1.99", 47.5},   // the pound sign is one character of width 30, not two bytes
      {"0,99 €", 75.0},  // comma and space count like any other character
      {"free", 47.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(text_pricereturnx(c.text), c.half);
  }
}

TEST(TextWidth, TopscoreHalfWidthDropsTheFraction) {
  const struct {
    std::string text;
    int half;
  } cases[] = {
      {"", 2},
      {"7", 22},
      {"101", 47},
      {"12/40", 95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_topscorereturnx(c.text), c.half);
  }
}

TEST(Utf8, DecodesCodePointsAndSkipsMalformedBytesOneByOne) {
  constexpr char32_t X = kUtf8Malformed;
  const struct {
    const char* what;
    std::string bytes;
    std::u32string chars;
    bool valid;
  } cases[] = {
      {"ascii and signs", "a£¥€", U"a£¥€", true},
      {"four-byte", "\xF0\x9F\x98\xBA", U"\U0001F63A", true},
      {"literal replacement char", "\xEF\xBF\xBD", {X}, true},
      {"stray continuation", "\x80" "a", {X, U'a'}, false},
      {"overlong two-byte", "\xC0\xAF", {X, X}, false},
      {"overlong three-byte", "\xE0\x80\xAF", {X, X, X}, false},
      {"surrogate", "\xED\xA0\x80", {X, X, X}, false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {X, X, X, X}, false},
      {"lead F5", "\xF5\x80", {X, X}, false},
      {"cut off at the end", "1\xE2\x82", {U'1', X, X}, false},
      {"cut off by a letter", "\xE2\x82" "A", {X, X, U'A'}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8_decode(c.bytes), c.chars);
    EXPECT_EQ(utf8_valid(c.bytes), c.valid);
  }
}

// A sheet of solid frames, frame f coloured (f + 1) * 10 in red, native w x h.
const Sprite& solid_sheet(SpriteBank& bank, int frames, int w, int h) {
  RgbaImage strip;
  strip.w = frames * w;
  strip.h = h;
  strip.px.resize(std::size_t(strip.w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < strip.w; ++x) {
      uint8_t* p = &strip.px[(std::size_t(y) * strip.w + x) * 4];
      p[0] = uint8_t((x / w + 1) * 10);
      p[3] = 255;
    }
  return bank.add("font", strip, frames, 0, 0);
}

// The routine stretches each glyph to its fixed size (not the sheet's), places it with the
// sheet's advance, and draws at the caller's opacity without changing it.
TEST(TextDraw, StretchesGlyphsAtTheLayoutPositionsWithCallersOpacity) {
  SpriteBank bank;
  const Sprite& sheet = solid_sheet(bank, 12, 6, 6);  // coin font layout, narrow cells
  Canvas canvas(40, 20);
  canvas.clear();
  Draw d({&canvas, 0, 0, 1.0 / kArtScale});
  d.alpha = 0.5;

  // "*" at room (10, 20) as 50 x 50, then "5" at 10 + 5w = 40: canvas x 2..12 and 8..18,
  // rows 4..14.
  text_coins(d, 10, 20, "*5", sheet);

  EXPECT_EQ(d.alpha, 0.5);
  auto red = [&](int x, int y) { return int(canvas.pixel(x, y)[0]); };
  auto alpha = [&](int x, int y) { return int(canvas.pixel(x, y)[3]); };
  EXPECT_NEAR(red(3, 5), 10 / 2, 1);   // "*" alone, half opacity
  EXPECT_NEAR(alpha(3, 5), 128, 1);
  EXPECT_NEAR(red(15, 13), 60 / 2, 1);  // "5" alone (frame 5)
  EXPECT_EQ(alpha(18, 5), 0);           // right of the "5"
  EXPECT_NE(alpha(5, 13), 0);           // 50 high, not the sheet's 6 * 5 = 30 (rows 4..10)
  EXPECT_EQ(alpha(5, 14), 0);           // below the glyphs
}

// Each line gets its own plate, one art pixel (5) round its letters with the corners cut;
// the letters are exactly text_all's.
TEST(TextDraw, PlateRunsRoundEachLineAndLeavesTheLettersAlone) {
  SpriteBank bank;
  const Sprite& sheet = solid_sheet(bank, int(glyph_layout(R::text_all).size()), 5, 4);
  Canvas plated(100, 80), bare(100, 80);
  plated.clear();
  bare.clear();
  Draw dp({&plated, 0, 0, 1.0}), db({&bare, 0, 0, 1.0});
  const Color blue{0, 0, 255};
  // "Ab" at (10, 10): glyphs 25 x 20 at x 10 and 35, the last column blank, so the letters
  // end at 55. "c" on the next line, 25 lower, ends at 30.
  text_all_on_plate(dp, 10, 10, "Ab#c", sheet, blue, 1.0);
  text_all(db, 10, 10, "Ab#c", sheet);
  EXPECT_EQ(dp.alpha, 1.0);
  auto is_plate = [&](int x, int y) {
    const uint8_t* p = plated.pixel(x, y);
    return p[2] == 255 && p[3] == 255;
  };
  struct Probe {
    int x, y;
    bool plate;
    const char* what;
  };
  // The solid test glyphs cover their blank column too, so the probes stay off the cells.
  const Probe probes[] = {
      {6, 15, true, "left of the first line"},   {61, 15, false, "past its plate"},
      {30, 6, true, "above it"},                 {6, 6, false, "the cut corner"},
      {50, 32, true, "below its long part"},     {20, 57, true, "below the short line"},
      {40, 57, false, "past the short line's"},  {40, 45, false, "right of the short line's"},
  };
  for (const Probe& p : probes) EXPECT_EQ(is_plate(p.x, p.y), p.plate) << p.what;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x)
      if (bare.pixel(x, y)[3] != 0) {
        ASSERT_EQ(plated.pixel(x, y)[0], bare.pixel(x, y)[0]) << x << "," << y;
      }
}

}  // namespace
}  // namespace mc
