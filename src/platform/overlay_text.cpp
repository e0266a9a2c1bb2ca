/*
 * Draws text with a built-in pixel font onto a canvas of four bytes per pixel, and breaks text
 * into lines. letters turns UTF-8 into one char per drawn character, glyph finds the bitmap for
 * each, and fill paints its lit pixels. Measuring and drawing both go through letters, so a
 * centred text is placed by the width it really takes.
 */
#include "platform/overlay_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <string>
#include <utility>

namespace mc::overlay {

namespace {

// Rows run from top to bottom, '#' for a lit pixel. Each row needs kGlyphW characters, because
// draw_text_at indexes it by column without checking its length.
struct Glyph {
  char c;
  std::array<const char*, kGlyphH> rows;
};
// The euro sign is three bytes in UTF-8; this one-byte code lets it be looked up like the other
// characters.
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
    {' ', {"...", "...", "...", "...", "..."}}, {kEuro, {".##", "###", "#..", "###", ".##"}},
    {'_', {"...", "...", "...", "...", "###"}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    {'%', {"#.#", "..#", ".#.", "#..", "#.#"}}, {':', {"...", ".#.", "...", ".#.", "..."}},
    {'!', {".#.", ".#.", ".#.", "...", ".#."}}, {'\'', {".#.", ".#.", "...", "...", "..."}},
    {'(', {"..#", ".#.", ".#.", ".#.", "..#"}}, {')', {"#..", ".#.", ".#.", ".#.", "#.."}},
    {kUnknown, {"##.", "..#", ".#.", "...", ".#."}},
};

const Glyph& glyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return g;
  // The recursion ends because kUnknown has its own entry in the table; without that entry it
  // would never return.
  return glyph(kUnknown);
}

// The letters that can be drawn: upper case, the euro sign, one '?' per other character.
std::string letters(std::string_view text) {
  static constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed, which would break the comparison with 0x80 and hand toupper a
    // negative value.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (text.substr(i, kEuroUtf8.size()) == kEuroUtf8) {
      out += kEuro;
      // Skips two of the three bytes; the loop's own step takes the third.
      i += kEuroUtf8.size() - 1;
    } else if (c >= 0x80) {
      // A byte from 0xC0 up starts a character, 0x80 to 0xBF continues one: "é" is C3 A9, so C3
      // gives the '?' and A9 nothing.
      if ((c & 0xC0) != 0x80) out += kUnknown;  // one '?' per character, not per byte
    } else {
      out += char(std::toupper(c));
    }
  }
  return out;
}

}  // namespace

void fill(Canvas& f, const Box& b, Color c) {
  // Clips to the canvas, so callers may pass boxes that hang over an edge: x -1 with width 4
  // paints columns 0 to 2, and a box wholly outside paints nothing.
  for (int py = std::max(0, b.y); py < std::min(f.h(), b.y + b.h); ++py) {
    uint8_t* row = f.row(py);
    for (int px = std::max(0, b.x); px < std::min(f.w(), b.x + b.w); ++px) {
      row[px * 4] = c.r;
      row[px * 4 + 1] = c.g;
      row[px * 4 + 2] = c.b;
      row[px * 4 + 3] = 255;
    }
  }
}

// Takes off the one-pixel gap after the last letter. Empty text gives -1, which draw_text halves
// to 0 before drawing nothing.
int text_width(std::string_view text) { return int(letters(text).size()) * kAdvance - 1; }

void draw_text_at(Canvas& f, int x, int y, std::string_view text, Color c) {
  for (char ch : letters(text)) {
    const Glyph& g = glyph(ch);
    for (int r = 0; r < kGlyphH; ++r)
      for (int col = 0; col < kGlyphW; ++col)
        if (g.rows[size_t(r)][col] == '#') fill(f, {x + col, y + r, 1, 1}, c);
    x += kAdvance;
  }
}

void draw_text(Canvas& f, int cx, int y, std::string_view text, Color c) {
  // With cx 50 and a width of 15 the text starts at 50 - 7 = 43.
  draw_text_at(f, cx - text_width(text) / 2, y, text, c);
}

// Fills lines greedily, word by word. Runs of blanks and line breaks count as one separator, and
// blank text gives no lines. per_line must be at least 1: with 0 the inner loop would erase
// nothing and never end.
std::vector<std::string> wrap(std::string_view text, size_t per_line) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  std::string line;
  for (std::string word; in >> word;) {
    // A word too long for a line is cut into full pieces, after the line begun so far is closed.
    // With per_line 3, "ab cdefgh" gives "ab", "cde" and "fgh"; a shorter remainder can share its
    // line with the next word.
    while (word.size() > per_line) {
      if (!line.empty()) lines.push_back(std::exchange(line, std::string()));
      lines.push_back(word.substr(0, per_line));
      word.erase(0, per_line);
    }
    if (line.empty()) line = word;
    else if (line.size() + 1 + word.size() <= per_line) line += " " + word;
    else lines.push_back(std::exchange(line, word));
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The inverse of text_width: n letters take n * kAdvance - 1 pixels, hence the + 1. The minimum of
// 1 keeps wrap from looping forever in a very narrow box.
int chars_per_line(int width) { return std::max(1, (width + 1) / kAdvance); }

}  // namespace mc::overlay
