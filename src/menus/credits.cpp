#include "menus/credits.h"

#include <cmath>

#include "text/text.h"
#include "ui/depths.h"

namespace mc {

namespace {

// Where the settings screen stood, over the game-over screen.
constexpr int kCreditsDepth = depths::kScreen;
constexpr ScreenSpec kCreditsSpec{.depth = kCreditsDepth, .tint = Tint::blue, .back = &kBackButtonWideRow};
// Over the credits screen, like the lucky-cat panel over cat select; the back button takes
// releases only on its picture.
constexpr int kFurlowCreditDepth = depths::kOverScreen;
constexpr ScreenSpec kFurlowSpec{.depth = kFurlowCreditDepth, .tint = Tint::pink, .back = &kBackButtonRow};

// --- the credits screen: tops from the view's centre, centred across ---
constexpr std::string_view kSprMakerLogo = "spr_maker_logo_credits";
constexpr double kMakerLogoTop = -220;
// The game's logo on one line: the room transition's picture is sized for the curtain and
// would cover "MADE WITH" and the web button here.
constexpr std::string_view kSprGameLogo = "spr_logo_credits";
constexpr double kGameLogoTop = -145;
constexpr std::string_view kMadeWith = "MADE WITH";
constexpr double kMadeWithTop = -60, kRuntimeTop = -35;
// The web button shows its look's frame alone.
constexpr ButtonRow kWwwRow{.sprite = "spr_button_www", .overlays = kNoOverlays};
constexpr double kWwwTop = 10;
constexpr std::string_view kSprCreditLine = "spr_credit_line";  // its bottom on the view's

// --- the partner credits: centres from the view's centre ---
constexpr std::string_view kSprFurlowLogo = "spr_furlow_logo";
constexpr double kFurlowLogoCentre = -160;
constexpr std::string_view kSprFurlowInfo = "spr_furlow_info";
constexpr double kFurlowInfoCentre = 75;
constexpr ButtonRow kFurlowWwwRow{.sprite = "spr_furlow_www"};
constexpr double kFurlowWwwCentre = 250;


// A picture at five times its size, centred across, its top at `top`.
void draw_centred(Draw& d, const View& v, const Sprite& s, double top) {
  const double w = kArtScale * s.w;
  d.sprite_stretched(s, 0, view_centre_x(v) - w / 2, top, w, kArtScale * s.h);
}

void draw_line(Draw& d, const View& v, std::string_view text, double top, const Sprite& font) {
  text_all_on_plate(d, std::floor(view_centre_x(v) - centring_width(TextRoutine::text_all, text.size()) / 2), top, text, font, kPanelLetterPlate,
                    kLetterPlateAlpha);
}

void open_url(World& w, const std::string& url) {
  if (w.services.urls) w.services.urls->open(url);
  else w.log.write("credits: no URL opener for " + url);
}

}  // namespace

// --- credits ---

credits::credits() : Screen(kCreditsSpec), www_(kWwwRow, com_index) {}

void credits::layout() {
  World& w = world();
  const View& v = w.view;
  const Sprite& s = w.sprites.get(kWwwRow.sprite);
  www_.place(view_centre_x(v) - kArtScale * s.w / 2, view_centre_y(v) + kWwwTop, s);
}

void credits::screen_step() {
  World& w = world();
  if (www_.follow(w.input, w.touch_x(), w.touch_y())) open_url(w, game().settings.game_web_url);
}

void credits::screen_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double cy = view_centre_y(v);
  draw_centred(d, v, w.sprites.get(kSprMakerLogo), cy + kMakerLogoTop);
  draw_centred(d, v, w.sprites.get(kSprGameLogo), cy + kGameLogoTop);
  const Sprite& font = w.sprites.get(kSprFontPanel);
  draw_line(d, v, kMadeWith, cy + kMadeWithTop, font);
  draw_line(d, v, game().settings.runtime_name, cy + kRuntimeTop, font);
  www_.draw(d, w.sprites.get(kWwwRow.sprite));
  const Sprite& line = w.sprites.get(kSprCreditLine);
  draw_centred(d, v, line, v.bottom() - kArtScale * line.h);
}

void credits::describe(FieldWriter& out) const {
  out.field("backkey_index", back_look);
  out.field("com_index", com_index);
}

// --- furlow_credit ---

furlow_credit::furlow_credit() : Screen(kFurlowSpec), www_(kFurlowWwwRow, www_index) {}

void furlow_credit::layout() {
  World& w = world();
  const View& v = w.view;
  const Sprite& s = w.sprites.get(kFurlowWwwRow.sprite);
  const double top = std::floor(view_centre_y(v) - kArtScale * s.h / 2) + kFurlowWwwCentre;
  www_.place(view_centre_x(v) - kArtScale * s.w / 2, top, s);
}

void furlow_credit::every_step() {
  // The cat select screen went (a run started under these credits): nothing left to credit.
  if (!below(world(), true)) destroy();
}

void furlow_credit::screen_step() {
  World& w = world();
  if (www_.follow(w.input, w.touch_x(), w.touch_y())) open_url(w, game().settings.partner_web_url);
}

void furlow_credit::on_back() { close(); }

void furlow_credit::screen_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double cy = view_centre_y(v);
  const Sprite& logo = w.sprites.get(kSprFurlowLogo);
  draw_centred(d, v, logo, std::floor(cy - kArtScale * logo.h / 2) + kFurlowLogoCentre);
  const Sprite& info = w.sprites.get(kSprFurlowInfo);
  draw_centred(d, v, info, std::floor(cy - kArtScale * info.h / 2 + kFurlowInfoCentre));
  www_.draw(d, w.sprites.get(kFurlowWwwRow.sprite));
}

void furlow_credit::describe(FieldWriter& out) const {
  out.field("backkey_index", back_look);
  out.field("www_index", www_index);
}

}  // namespace mc
