/*
 * Draws short texts and rectangles straight into the pixels of a canvas, using a built-in table of
 * dot patterns. draw_text() first passes its text through letters(), which leaves one char per
 * glyph, so a width follows from the char count; each '#' of a pattern then becomes a one-pixel
 * fill(). Clipping is done in fill() alone, which is why text may hang over the frame's edge.
 */
#include "platform/overlay_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace mc::overlay_text {

namespace {

struct Glyph {
  char c;
  std::array<const char*, kGlyphH> rows;
};
// The euro sign takes three bytes in UTF-8; this control code stands for it as a single char, so
// that one char stays one glyph.
constexpr char kEuro = '\x01', kUnknown = '?';
constexpr Glyph kGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
    {'.', {"...", "...", "...", "...", ".#."}}, {',', {"...", "...", "...", ".#.", "#.."}},
    {'$', {".##", "##.", ".#.", ".##", "##."}}, {'-', {"...", "...", "###", "...", "..."}},
    {'!', {".#.", ".#.", ".#.", "...", ".#."}}, {':', {"...", ".#.", "...", ".#.", "..."}},
    {'\'', {".#.", ".#.", "...", "...", "..."}},
    {' ', {"...", "...", "...", "...", "..."}}, {kEuro, {".##", "###", "#..", "###", ".##"}},
    {kUnknown, {"##.", "..#", ".#.", "...", ".#."}},
};

const Glyph& glyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return g;
  // Ends after one more call because kUnknown has an entry in the table; removing that entry would
  // make this recurse without end.
  return glyph(kUnknown);
}

}  // namespace

std::string letters(std::string_view text) {
  static constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (text.substr(i, kEuroUtf8.size()) == kEuroUtf8) {
      out += kEuro;
      // The loop's own ++i steps over the last byte of the sign.
      i += kEuroUtf8.size() - 1;
    } else if (c >= 0x80) {
      // Bytes of the form 10xxxxxx continue a character and are skipped; its first byte gives the
      // '?'. "\xC3\xA9" (one accented letter) thus becomes a single '?'.
      if ((c & 0xC0) != 0x80) out += kUnknown;  // one '?' per character, not per byte
    } else {
      out += char(std::toupper(c));
    }
  }
  return out;
}

void fill(Canvas& f, int x, int y, int w, int h, Color c) {
  // Both loops are cut to the canvas, so a negative x or y, or a box wholly outside, writes
  // nothing out of bounds.
  for (int py = std::max(0, y); py < std::min(f.h(), y + h); ++py) {
    uint8_t* row = f.row(py);
    for (int px = std::max(0, x); px < std::min(f.w(), x + w); ++px) {
      row[px * 4] = c.r;
      row[px * 4 + 1] = c.g;
      row[px * 4 + 2] = c.b;
      row[px * 4 + 3] = 255;
    }
  }
}

// The gap after the last letter is not counted: "OK" is 2 * 4 - 1 = 7 wide. An empty text gives
// -1, for which draw_text() draws nothing.
int text_width(std::string_view shown) { return int(shown.size()) * kAdvance - 1; }

void draw_text(Canvas& f, int cx, int y, std::string_view text, Color c) {
  // Text that has already been through letters() comes out unchanged, so callers may pass either
  // form.
  const std::string shown = letters(text);
  int x = cx - text_width(shown) / 2;
  for (char ch : shown) {
    const Glyph& g = glyph(ch);
    for (int r = 0; r < kGlyphH; ++r)
      for (int col = 0; col < kGlyphW; ++col)
        if (g.rows[size_t(r)][col] == '#') fill(f, x + col, y + r, 1, 1, c);
    x += kAdvance;
  }
}

}  // namespace mc::overlay_text
