// What the desktop stand-ins draw their windows with, straight into the frame image: filled
// boxes and small letters of 3 x 5 pixels, one pixel of the frame image per dot. Upper case
// only; the euro sign is drawn for its UTF-8 bytes and '?' for any other character beyond
// ASCII.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace mc::overlay {

inline constexpr int kGlyphW = 3, kGlyphH = 5, kAdvance = kGlyphW + 1;

// A box of the frame image, for drawing and for hit tests.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Fills the box, clipped to the frame, opaque.
void fill(Canvas& frame, const Box& box, Color c);
// The width the text takes in pixels.
int text_width(std::string_view text);
// The text centred on cx, its top at y.
void draw_text(Canvas& frame, int cx, int y, std::string_view text, Color c);
// The same, starting at x.
void draw_text_at(Canvas& frame, int x, int y, std::string_view text, Color c);
// Whole words to a line where they fit (counted in letters); a word longer than a line is
// cut.
std::vector<std::string> wrap(std::string_view text, size_t per_line);
// How many letters fit across `width` pixels (at least one).
int chars_per_line(int width);

}  // namespace mc::overlay
