// Sprite-font text: every number, label, price and cat name in the game is drawn from a
// glyph sheet, one frame per character, with hand-tuned advances so the pixel-art glyphs
// sit evenly. The routines keep no state; callers redraw their texts every frame.
//
// Each drawing routine takes the top-left corner (x, y) of the first glyph, a UTF-8 text
// and the glyph sheet, and draws with the caller's current opacity (d.alpha is left as it
// is). Characters the font cannot draw take no room; "#" breaks the line in text_bubble and
// text_all.
#pragma once
#include <array>
#include <string_view>

#include "platform/canvas.h"
#include "platform/draw.h"
#include "platform/sprite.h"
#include "text/glyph_layouts.h"

namespace mc {

// The seven glyph sheets, by role.
inline constexpr std::string_view kSprFontScore = "spr_font_score";          // text
inline constexpr std::string_view kSprFontPrice = "spr_font_price";          // text_price
inline constexpr std::string_view kSprFontCoins = "spr_font_coins";          // text_coins
inline constexpr std::string_view kSprFontTopscore = "spr_font_topscore";    // text_topscore
inline constexpr std::string_view kSprFontBubble = "spr_font_bubble";        // text_bubble
inline constexpr std::string_view kSprFontBanner = "spr_font_banner";        // text_all
inline constexpr std::string_view kSprFontPanel = "spr_font_panel";          // text_all

// What the art needs to match: a sheet has one frame per character of its routine's
// glyph_layout(), each native_w x native_h (drawn at five times that size).
struct GlyphSheetSpec {
  std::string_view sprite;
  TextRoutine routine;
  int native_w, native_h;
};
inline constexpr auto kGlyphSheets = std::to_array<GlyphSheetSpec>({
    {kSprFontScore, TextRoutine::text, 10, 20},
    {kSprFontPrice, TextRoutine::text_price, 6, 7},
    {kSprFontCoins, TextRoutine::text_coins, 10, 10},
    {kSprFontTopscore, TextRoutine::text_topscore, 10, 10},
    {kSprFontBubble, TextRoutine::text_bubble, 10, 15},
    {kSprFontBanner, TextRoutine::text_all, 5, 4},
    {kSprFontPanel, TextRoutine::text_all, 5, 4},
});
static_assert(kGlyphSheets.size() == 7, "one row per glyph sheet");

// Score digits.
void text(Draw& d, double x, double y, std::string_view text, const Sprite& sheet);
// Store prices, and the word "free".
void text_price(Draw& d, double x, double y, std::string_view text, const Sprite& sheet);
// The coin balance, given as "*" + number + "$".
void text_coins(Draw& d, double x, double y, std::string_view text, const Sprite& sheet);
// "top " + best score, and the leaderboard figures.
void text_topscore(Draw& d, double x, double y, std::string_view text, const Sprite& sheet);
// Cat names and short words in lower case; "#" breaks a name over two lines.
void text_bubble(Draw& d, double x, double y, std::string_view text, const Sprite& sheet);
// Banner, info and panel texts (either letter font).
void text_all(Draw& d, double x, double y, std::string_view text, const Sprite& sheet);

// The same over a plate: each line of the text on a rounded box of `plate` at `plate_alpha`
// (times the caller's opacity) reaching one art pixel past its letters, so that a letter
// font reads over any picture behind it (dark letters over a tinted course, light ones
// over a light band). The letters stand exactly where text_all puts them.
void text_all_on_plate(Draw& d, double x, double y, std::string_view text, const Sprite& sheet, Color plate,
                       double plate_alpha);
// The plates of the dark panel letters on the tinted screens, and of the light banner
// letters on the yellow band.
inline constexpr Color kPanelLetterPlate{236, 240, 255};
inline constexpr Color kBannerLetterPlate{150, 96, 24};
inline constexpr double kLetterPlateAlpha = 0.75;

// Half the drawn width of a price text, for centring it (x = centre - result); may be
// fractional. Counts every character, drawable or not.
double text_pricereturnx(std::string_view text);
// Half the drawn width of a top-score figure (digits and "/"), fraction dropped.
int text_topscorereturnx(std::string_view text);

}  // namespace mc
