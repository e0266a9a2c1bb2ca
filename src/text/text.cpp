/*
 * Each drawing routine passes its own table row to one shared helper, which lays the text out and
 * stretches a sheet frame over each placed glyph. The plate variant runs the same layout
 * beforehand to size a box behind each line, then draws the letters through that helper. The two
 * centring functions need no sheet: they add up fixed character widths from the small tables here
 * and halve the total.
 */
#include "text/text.h"

#include <algorithm>
#include <array>

#include "text/utf8.h"

namespace mc {

namespace {

void draw_glyphs(Draw& d, TextRoutine routine, double x, double y, std::string_view text,
                 const Sprite& sheet) {
  const GlyphSize size = glyph_size(routine);
  for (const PlacedGlyph& g : layout_glyphs(routine, text, sheet.w, sheet.h))
    d.sprite_stretched(sheet, g.frame, x + g.x, y + g.y, size.w, size.h);
}

// Fixed widths for the centring routines (they do not depend on the sheet).
struct CharWidth {
  std::u32string_view chars;
  int width;
};

// A character found in no row counts as kPriceOtherWidth. "$1.99" sums to 30 + 10 + 10 + 25 + 25 =
// 100, the adjust makes it 95, and the half returned is 47.5.
constexpr std::array<CharWidth, 2> kPriceWidths{{{U"$£¥€", 30}, {U"1.", 10}}};
constexpr int kPriceOtherWidth = 25;
constexpr int kPriceWidthAdjust = -5;

// "7" gives 40 + 5 = 45, halved to 22; "12" gives 25 + 40 + 5 = 70, halved to 35.
constexpr std::array<CharWidth, 1> kTopscoreWidths{{{U"1", 25}}};
constexpr int kTopscoreOtherWidth = 40;
constexpr int kTopscoreWidthAdjust = +5;

template <std::size_t N>
int summed_width(std::string_view text, const std::array<CharWidth, N>& widths,
                 int other_width) {
  int sum = 0;
  // Decoding first makes "£" one character instead of two bytes. A malformed byte still counts, at
  // other_width.
  for (char32_t c : utf8_decode(text)) {
    int w = other_width;
    for (const CharWidth& cw : widths)
      if (cw.chars.find(c) != std::u32string_view::npos) {
        w = cw.width;
        break;
      }
    sum += w;
  }
  return sum;
}

}  // namespace

void text(Draw& d, double x, double y, std::string_view s, const Sprite& sheet) {
  draw_glyphs(d, TextRoutine::text, x, y, s, sheet);
}
void text_price(Draw& d, double x, double y, std::string_view s, const Sprite& sheet) {
  draw_glyphs(d, TextRoutine::text_price, x, y, s, sheet);
}
void text_coins(Draw& d, double x, double y, std::string_view s, const Sprite& sheet) {
  draw_glyphs(d, TextRoutine::text_coins, x, y, s, sheet);
}
void text_topscore(Draw& d, double x, double y, std::string_view s, const Sprite& sheet) {
  draw_glyphs(d, TextRoutine::text_topscore, x, y, s, sheet);
}
void text_bubble(Draw& d, double x, double y, std::string_view s, const Sprite& sheet) {
  draw_glyphs(d, TextRoutine::text_bubble, x, y, s, sheet);
}
void text_all(Draw& d, double x, double y, std::string_view s, const Sprite& sheet) {
  draw_glyphs(d, TextRoutine::text_all, x, y, s, sheet);
}

void text_all_on_plate(Draw& d, double x, double y, std::string_view s, const Sprite& sheet, Color plate,
                       double plate_alpha) {
  const GlyphSize size = glyph_size(TextRoutine::text_all);
  constexpr double kPad = 5, kBlankColumn = 5;  // one art pixel round; a glyph's last column is blank
  const std::vector<PlacedGlyph> glyphs = layout_glyphs(TextRoutine::text_all, s, sheet.w, sheet.h);
  const double alpha = d.alpha;
  d.alpha = alpha * plate_alpha;
  // Each pass takes a run of glyphs with equal y as one line. The first glyph matches itself, so
  // end moves past i; a text with no glyphs gets no plate.
  for (size_t i = 0; i < glyphs.size();) {
    size_t end = i;
    double right = glyphs[i].x;
    while (end < glyphs.size() && glyphs[end].y == glyphs[i].y) right = std::max(right, glyphs[end++].x + size.w);
    // A line of glyphs reaching from 0 to 50 gives w = 45, and the middle box then runs from -5 to
    // 50.
    const double left = x + glyphs[i].x, top = y + glyphs[i].y, w = right - glyphs[i].x - kBlankColumn;
    // Three boxes that do not overlap, so the plate is even and its corners cut.
    d.rect(left - kPad, top, w + 2 * kPad, size.h, plate);
    d.rect(left, top - kPad, w, kPad, plate);
    d.rect(left, top + size.h, w, kPad, plate);
    i = end;
  }
  // Restored here so the letters keep the caller's full opacity. They are drawn after all the
  // plates, so no plate covers a neighbouring line's letters.
  d.alpha = alpha;
  draw_glyphs(d, TextRoutine::text_all, x, y, s, sheet);
}

double text_pricereturnx(std::string_view s) {
  return (summed_width(s, kPriceWidths, kPriceOtherWidth) + kPriceWidthAdjust) / 2.0;
}

int text_topscorereturnx(std::string_view s) {
  // The sum is at least the adjust (positive), so integer division drops the fraction.
  return (summed_width(s, kTopscoreWidths, kTopscoreOtherWidth) + kTopscoreWidthAdjust) / 2;
}

}  // namespace mc
