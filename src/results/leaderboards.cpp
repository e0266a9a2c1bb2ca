/*
 * Shows the lifetime figures and routes taps to the game services and to sharing. on_create turns
 * the saved numbers into strings and then runs layout; from there screen_step and screen_draw both
 * choose their buttons by logged_in, so the button on show is the one that answers. One drawing
 * routine fills both the screen and the shared picture from the same strings, which keeps them
 * alike. Signing in goes through a timer: the tap starts it and on_timer sets logged_in.
 */
#include "results/leaderboards.h"

#include <array>
#include <cmath>

#include "results/achievements.h"
#include "services/share.h"
#include "text/text.h"

namespace mc {

namespace {

constexpr ScreenSpec kSpec{.depth = kLeaderboardsDepth, .tint = Tint::blue, .back = &kBackButtonWideRow};

constexpr ButtonRow kSignInRow{.sprite = "spr_button_signin"};
constexpr ButtonRow kLeaderboardRow{.sprite = "spr_button_leaderboard"};
constexpr ButtonRow kAchievementRow{.sprite = "spr_button_achievement"};
constexpr ButtonRow kShareIosRow{.sprite = "spr_button_smallshare"};
constexpr ButtonRow kShareOtherRow{.sprite = "spr_button_smallshare_android"};
constexpr std::string_view kSprServicesIcon = "spr_icon_store";
constexpr std::string_view kSprBackground = "spr_bck_1";
constexpr std::string_view kSprLogo = "spr_logo";

constexpr int kDeviceOsIos = 0, kDeviceOsOther = 1;

// The top band holds the services' icon and buttons, the bottom band the share button.
constexpr double kBandAlpha = 0.2;
constexpr double kTopBandTop = -250, kTopBandBottom = -165;
constexpr double kBottomBandTop = 180, kBottomBandBottom = 265;
constexpr double kButtonRowTop = -240;       // icon and services' buttons, from the centre y
constexpr double kIconInset = 55;            // the icon, from the view's left
constexpr double kSignInFromRight = 50;      // sign in and leaderboard: right - 5·sw - 50
// Negative because layout subtracts it: the button lands 85 pixels right of the leaderboard one.
// With areas 75 wide, that leaves 10 pixels between the two where a touch hits neither.
constexpr double kAchievementFromRight = -35;  // achievements: right - 5·sw + 35
constexpr double kViewButtonW = 75, kViewButtonH = 65;  // leaderboard and achievements areas
constexpr double kShareTop = 190;

// Labels in the panel letter font (25 pixels a character), each nudged right by its own
// amount; figures in the top-score font, centred, 25 pixels below their label.
struct FigureRow {
  std::string_view label;
  double label_y;  // from the centre y
  double label_nudge;
  std::string LifetimeFigures::*figure;
};
constexpr double kFigureDrop = 25;
constexpr auto kFigureRows = std::to_array<FigureRow>({
    {"HIGH SCORE", -150, 15, &LifetimeFigures::high_score},
    {"TOTAL JUMPS", -70, 5, &LifetimeFigures::total_climbs},
    {"TOTAL FALLS", 10, 10, &LifetimeFigures::total_falls},
    {"UNLOCKED CATS", 90, 10, &LifetimeFigures::total_cats},
});

// The figures picture: the game logo at three times its size in the bottom-left corner.
constexpr double kPictureLogoScale = 3;
constexpr double kPictureLogoMargin = 15;

// The picture is shared with this screen's anchor: half of (0, 0) and of 686 by 80.
constexpr double kAnchorX = 0, kAnchorY = 0;

// Rounds down, so 12.9 gives 12 and a fraction never shows. The value has to be finite and fit a
// long long for the cast to be defined.
std::string whole(double v) { return std::to_string(static_cast<long long>(std::floor(v))); }


}  // namespace

void draw_lifetime_figures(Draw& d, World& w, const LifetimeFigures& f, double c, double m,
                           bool floor_rows) {
  const Sprite& letters = w.sprites.get(kSprFontPanel);
  const Sprite& digits = w.sprites.get(kSprFontTopscore);
  // A picture of odd height has its centre on a half pixel. With a height of 1135, m is 567.5 and
  // the first label would stand at 417.5; flooring puts it at 417.
  auto row_y = [&](double y) { return floor_rows ? std::floor(y) : y; };
  for (const FigureRow& r : kFigureRows) {
    const double label_x = std::floor(c - centring_width(TextRoutine::text_all, r.label.size()) / 2) + r.label_nudge;
    text_all_on_plate(d, label_x, row_y(m + r.label_y), r.label, letters, kPanelLetterPlate, kLetterPlateAlpha);
    const std::string& figure = f.*r.figure;
    text_topscore(d, c - text_topscorereturnx(figure), row_y(m + r.label_y + kFigureDrop), figure, digits);
  }
}

bool compose_figures_picture(World& w, const std::filesystem::path& file, const LifetimeFigures& f) {
  const Sprite& back = w.sprites.get(kSprBackground);
  const Sprite& logo = w.sprites.get(kSprLogo);
  const int pw = int(kArtScale * back.w), ph = int(kArtScale * back.h);
  Canvas picture(pw, ph);
  Draw d({&picture, 0, 0, 1.0});
  d.sprite_stretched(back, 0, 0, 0, pw, ph);
  // The y is the logo's top edge, the picture's height less the scaled logo and the margin: a logo
  // 40 pixels high in a picture 1000 high starts at 1000 - 120 - 15 = 865.
  d.sprite_stretched(logo, 0, kPictureLogoMargin, ph - kPictureLogoScale * logo.h - kPictureLogoMargin,
                     kPictureLogoScale * logo.w, kPictureLogoScale * logo.h);
  draw_lifetime_figures(d, w, f, pw / 2.0, ph / 2.0, true);
  if (!picture.save_png(file.string())) {
    w.log.write("leaderboards: cannot write " + file.filename().string());
    return false;
  }
  return true;
}

// Each button is tied to its index field, which is declared earlier in the class and so is
// initialised first. share_ starts with the non-iOS row; on_create replaces it once it has asked
// the services for the platform.
leaderboards::leaderboards()
    : Screen(kSpec),
      login_(kSignInRow, login_index),
      leaderboard_(kLeaderboardRow, leaderboard_index),
      achievement_(kAchievementRow, achievement_index),
      share_(kShareOtherRow, share_index) {}

void leaderboards::on_create() {
  World& w = world();
  Game& g = game();
  GameServices* gs = w.services.game_services;
  logged_in = gs && gs->signed_in() ? 1 : 0;
  device_os = w.services.on_ios ? kDeviceOsIos : kDeviceOsOther;
  const ButtonRow& share_row = w.services.on_ios ? kShareIosRow : kShareOtherRow;
  // Must come before layout, which measures the sprite of the row share_ holds at that moment.
  share_ = Button(share_row, share_index);
  share_button_spr = std::string(share_row.sprite);

  const int owned = checkachievement_allcats(w.services, g.settings.android_game_services, g.save.purchaseMap);
  figures = {whole(dataMap().number("high_score")), whole(g.save.achMap.number("ach_totalclimbs")),
             whole(g.save.achMap.number("ach_totalfalls")),
             std::to_string(owned) + "/" + std::to_string(kCatCount)};
  high_score_x = text_topscorereturnx(figures.high_score);
  total_climbs_x = text_topscorereturnx(figures.total_climbs);
  total_falls_x = text_topscorereturnx(figures.total_falls);
  total_cats_x = text_topscorereturnx(figures.total_cats);
  layout();
}

void leaderboards::layout() {
  World& w = world();
  const View& v = w.view;
  const double m = view_centre_y(v), top = m + kButtonRowTop;
  // The sign-in button's drawn width also positions the leaderboard and achievements buttons, so a
  // change to that sprite moves all three.
  const double sw = kArtScale * w.sprites.get(kSignInRow.sprite).w;
  login_.place(v.right() - sw - kSignInFromRight, top, w.sprites.get(kSignInRow.sprite));
  // Leaderboard and achievements take a fixed area, starting at the point where they are placed,
  // instead of one measured from their sprites.
  auto view_area = [&](double left) { return HitRect{left, top, left + kViewButtonW, top + kViewButtonH}; };
  leaderboard_.place(v.right() - sw - kSignInFromRight, top, w.sprites.get(kLeaderboardRow.sprite));
  leaderboard_.set_area(view_area(v.right() - sw - kSignInFromRight));
  achievement_.place(v.right() - sw - kAchievementFromRight, top, w.sprites.get(kAchievementRow.sprite));
  achievement_.set_area(view_area(v.right() - sw - kAchievementFromRight));
  const Sprite& share = w.sprites.get(share_.row().sprite);
  share_.place(view_centre_x(v) - kArtScale * share.w / 2, m + kShareTop, share);
}

void leaderboards::screen_step() {
  World& w = world();
  const Input& in = w.input;
  const double tx = w.touch_x(), ty = w.touch_y();
  // Only the buttons on show are followed, by the same test as in screen_draw; sharing works in
  // either state.
  if (logged_in == 0) {
    if (login_.follow(in, tx, ty)) sign_in();
  } else {
    if (leaderboard_.follow(in, tx, ty)) open_view(&GameServices::show_leaderboard);
    if (achievement_.follow(in, tx, ty)) open_view(&GameServices::show_achievements);
  }
  if (share_.follow(in, tx, ty)) share_figures();
}

// The outcome is not awaited: the check looks 30 frames later.
void leaderboards::sign_in() {
  GameServices* gs = world().services.game_services;
  // When the player is already signed in but the screen still has the signed-out look, the request
  // is skipped; the timer below still runs and lets on_timer correct logged_in.
  if (gs && !gs->signed_in()) gs->sign_in();
  set_timer(kSignInCheckTimer, kSignInCheckFrames);
}

void leaderboards::on_timer(int n) {
  if (n != kSignInCheckTimer) return;
  GameServices* gs = world().services.game_services;
  // One look per tap: the timer is not set again here, so a sign-in still pending is left alone. A
  // further tap on sign in starts another check.
  if (!gs || !gs->signed_in()) return;
  logged_in = 1;
  // The flag is written only after a confirmed sign-in, and it has to be set before the save to be
  // part of it.
  game().save.achMap.set("achievementlogin", 1.0);
  game().save.save_achMap();
}

// The player may have been signed out since the screen opened: then nothing opens.
void leaderboards::open_view(void (GameServices::*view)()) {
  GameServices* gs = world().services.game_services;
  if (gs && gs->signed_in()) (gs->*view)();
}

// Composes the picture anew on each tap and shares it only if the write succeeded. It uses the
// strings made on opening, so picture and screen agree.
void leaderboards::share_figures() {
  World& w = world();
  const std::filesystem::path file = picture_path(game(), kCardPictureFile);
  if (!compose_figures_picture(w, file, figures)) return;
  share_picture(w, file, share_anchor(kAnchorX, kAnchorY, kShareAnchorWidth, kShareAnchorHeight),
                best_run_share_text(w));
}

void leaderboards::screen_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double c = view_centre_x(v), m = view_centre_y(v);
  // The bands scale the alpha handed in instead of replacing it, and it is put back for the rest:
  // with 0.5 coming in, they are drawn at 0.1.
  const double alpha = d.alpha;
  d.alpha = alpha * kBandAlpha;
  d.rect(v.left(), m + kTopBandTop, v.w, kTopBandBottom - kTopBandTop, Color{0, 0, 0});
  d.rect(v.left(), m + kBottomBandTop, v.w, kBottomBandBottom - kBottomBandTop, Color{0, 0, 0});
  d.alpha = alpha;

  const Sprite& icon = w.sprites.get(kSprServicesIcon);
  d.sprite_stretched(icon, device_os, v.left() + kIconInset, m + kButtonRowTop, kArtScale * icon.w,
                     kArtScale * icon.h);
  if (logged_in == 0) {
    login_.draw(d, w.sprites.get(kSignInRow.sprite));
  } else {
    leaderboard_.draw(d, w.sprites.get(kLeaderboardRow.sprite));
    achievement_.draw(d, w.sprites.get(kAchievementRow.sprite));
  }
  draw_lifetime_figures(d, w, figures, c, m, false);
  share_.draw(d, w.sprites.get(share_.row().sprite));
}

// The strings are the names written out, which need not match the members: back_look goes out as
// backkey_index.
void leaderboards::describe(FieldWriter& out) const {
  out.field("logged_in", logged_in);
  out.field("login_index", login_index);
  out.field("leaderboard_index", leaderboard_index);
  out.field("achievement_index", achievement_index);
  out.field("share_index", share_index);
  out.field("backkey_index", back_look);
  out.field("device_os", device_os);
  out.field("share_button_spr", share_button_spr);
  out.field("high_score", figures.high_score);
  out.field("total_climbs", figures.total_climbs);
  out.field("total_falls", figures.total_falls);
  out.field("total_cats", figures.total_cats);
  out.field("high_score_x", high_score_x);
  out.field("total_climbs_x", total_climbs_x);
  out.field("total_falls_x", total_falls_x);
  out.field("total_cats_x", total_cats_x);
}

}  // namespace mc
