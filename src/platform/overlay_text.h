// What the desktop stand-ins draw their overlays with: filled boxes and a 3 x 5 letter font,
// one pixel of the frame image per dot (the stand-ins are no game objects and use none of
// the game's fonts). Letters are drawn in upper case; the euro sign has a glyph, any other
// character beyond the font is a '?'.
#pragma once
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace mc {

inline constexpr int kOverlayGlyphW = 3, kOverlayGlyphH = 5, kOverlayAdvance = kOverlayGlyphW + 1;

// An opaque box, clipped to the frame.
void overlay_fill(Canvas& f, int x, int y, int w, int h, Color c);
// The drawn width of a text in the letter font.
int overlay_text_width(std::string_view text);
// The text with its top at y: centred on cx, or starting at x.
void overlay_text_centred(Canvas& f, int cx, int y, std::string_view text, Color c);
void overlay_text_at(Canvas& f, int x, int y, std::string_view text, Color c);

}  // namespace mc
