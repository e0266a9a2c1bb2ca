// The letters the desktop stand-ins draw over the frame image (the store's dialog, the
// message box, ...): 3 x 5 pixels each, one pixel of the frame image per dot, upper case
// only. Not the game's fonts: these belong to the pretend device, not to the game.
#pragma once
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace mc::overlay_text {

inline constexpr int kGlyphW = 3, kGlyphH = 5, kAdvance = kGlyphW + 1;

// The letters that can be drawn: upper case, the euro sign for its UTF-8 bytes, '?' for any
// other character beyond ASCII or without a glyph.
std::string letters(std::string_view text);
// Pixels wide, for letters as letters() gives them.
int text_width(std::string_view shown);
// An opaque rectangle, clipped to the frame.
void fill(Canvas& f, int x, int y, int w, int h, Color c);
// Centred on cx, its top at y.
void draw_text(Canvas& f, int cx, int y, std::string_view text, Color c);

}  // namespace mc::overlay_text
