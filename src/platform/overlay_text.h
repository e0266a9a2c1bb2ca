// Plain letters and boxes for the desktop stand-ins' overlays (the store's dialog, the share
// chooser): drawn straight into the frame image, 3 x 5 pixels a letter, so that they need
// none of the game's art and read at the frame image's coarse size.
#pragma once
#include <string_view>

#include "platform/canvas.h"

namespace mc {

inline constexpr int kOverlayGlyphW = 3, kOverlayGlyphH = 5, kOverlayAdvance = kOverlayGlyphW + 1;

// An opaque box, cut to the frame.
void overlay_fill(Canvas& f, int x, int y, int w, int h, Color c);
// The width of `text` in pixels as overlay_text draws it.
int overlay_text_width(std::string_view text);
// Upper case, centred on cx, its top at y; characters it has no letter for show as '?'.
void overlay_text(Canvas& f, int cx, int y, std::string_view text, Color c);

}  // namespace mc
