// Where each text routine puts its glyphs, without drawing anything: the one loop that
// every sprite-font routine shares, driven by a table with one row per routine. Kept apart
// from the drawing so that layouts can be checked with no sheet, canvas or display.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace mc {

// The six drawing routines, named after them; the table rows follow this order.
enum class TextRoutine { text, text_price, text_coins, text_topscore, text_bubble, text_all };
inline constexpr std::size_t kTextRoutineCount = 6;
static_assert(static_cast<std::size_t>(TextRoutine::text_all) + 1 == kTextRoutineCount);

// One glyph to draw: the sheet frame and its top-left corner, in room pixels relative to
// the (x, y) the routine was given.
struct PlacedGlyph {
  int frame = 0;
  double x = 0, y = 0;
  friend bool operator==(const PlacedGlyph&, const PlacedGlyph&) = default;
};

struct GlyphSize {
  double w = 0, h = 0;
};

// The characters a routine can draw, in sheet frame order (frame k shows character k).
std::u32string_view glyph_layout(TextRoutine routine);

// The size every glyph of a routine is stretched to, in room pixels, whatever the sheet's
// native frame size.
GlyphSize glyph_size(TextRoutine routine);

// How wide the screens count a text of `chars` characters when they centre it by counting
// rather than by laying it out: chars times the routine's centring width, plus its pad (a
// routine nobody centres so counts 0).
double centring_width(TextRoutine routine, std::size_t chars);

// The glyphs `routine` draws for the UTF-8 `text` on a sheet whose frames are
// sheet_w x sheet_h native pixels, in drawing order. Characters outside the layout (and
// malformed bytes) give no glyph and take no room; "#" starts a new line in the routines
// that have a line step and is skipped in the single-line ones.
std::vector<PlacedGlyph> layout_glyphs(TextRoutine routine, std::string_view text, int sheet_w,
                                       int sheet_h);

}  // namespace mc
