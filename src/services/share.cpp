/*
 * Composes the pictures the game shares, hands them to the device's share sheet and words the
 * message for a share that went through. Both composers draw on an off-screen canvas and write the
 * result over the file they are given, and a false return tells the caller to share nothing.
 * Launching a share and learning its outcome are separate steps: the outcome is fetched later by
 * polling the share service. Nothing is kept here between calls, and the optional services are
 * checked for null before use.
 */
#include "services/share.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/draw.h"
#include "platform/outside_text.h"
#include "platform/png_io.h"

namespace mc {

namespace {

struct ActivityName {
  int activity;
  std::string_view name;
};
// The numbers have gaps, so rows are searched by `activity` and never indexed by it.
constexpr auto kActivityNames = std::to_array<ActivityName>({
    {0, "Facebook"},
    {1, "Twitter"},
    {3, "Messages"},
    {4, "Mail"},
    {10, "Flickr"},
    {11, "Vimeo"},
});

constexpr std::string_view kNoticeStart = "Share completed successfully with ";
constexpr std::string_view kNoticeEnd = ".";
// The text of an online player's statistics card, before its watch address.
constexpr std::string_view kWatchText = "Watch my best run: ";

// Logos on shared pictures are drawn at three times their size, the game logo 15 pixels in
// from the left and above the bottom, the partner logo standing 5 pixels above it.
constexpr double kLogoScale = 3;
constexpr double kLogoMargin = 15;
constexpr double kPartnerLogoGap = 5;

constexpr std::string_view kSprBackdrop = "spr_bck_1";
constexpr std::string_view kSprLogo = "spr_logo";
constexpr std::string_view kSprPartnerLogo = "spr_furlow_logo";

// Measured up from the bottom edge: a logo 40 high in a picture 640 high starts at 640 - 120 - 15
// = 505. Both logos use this result, so the partner logo moves along with the game logo.
double game_logo_top(const Sprite& logo, double picture_h) {
  return picture_h - kLogoScale * logo.h - kLogoMargin;
}

}  // namespace

std::filesystem::path picture_path(const Game& game, std::string_view file) {
  return game.save.folder() / std::string(file);
}

// lround takes halves away from zero, so x = 101 becomes 51, and the 686 by 80 caller size becomes
// 343 by 40.
ShareAnchor share_anchor(double x, double y, double width, double height) {
  auto half = [](double v) { return int(std::lround(v / 2)); };
  return {half(x), half(y), half(width), half(height)};
}

void share_picture(World& w, const std::filesystem::path& file, const ShareAnchor& anchor, const std::string& text) {
  ShareService* sheet = w.services.share;
  if (!sheet) {
    w.log.write("share: no share sheet on this device");
    return;
  }
  // The anchor must be set before share_image, which launches the sheet.
  sheet->set_anchor(anchor.x, anchor.y, anchor.w, anchor.h);
  sheet->share_image(file.string(), text);
}

void draw_game_logo(World& w, Draw& d, double picture_h) {
  const Sprite& logo = w.sprites.get(kSprLogo);
  d.sprite_stretched(logo, 0, kLogoMargin, game_logo_top(logo, picture_h), kLogoScale * logo.w,
                     kLogoScale * logo.h);
}

void draw_partner_logo(World& w, Draw& d, double picture_h) {
  const Sprite& logo = w.sprites.get(kSprLogo);
  const Sprite& partner = w.sprites.get(kSprPartnerLogo);
  // Centred on the game logo, but never cut by the picture's left edge (it is the wider of
  // the two); its bottom (three times its height down) stands just above the game logo.
  const double centred = std::floor(kLogoMargin + kLogoScale / 2 * logo.w - kLogoScale / 2 * partner.w);
  // With a game logo 60 wide and a partner logo 80 wide, centring gives 15 + 90 - 120 = -15, which
  // is raised to 0.
  const double left = std::max(0.0, centred);
  const double top = game_logo_top(logo, picture_h) - kPartnerLogoGap - kLogoScale * partner.h;
  d.sprite_stretched(partner, 0, left, top, kLogoScale * partner.w, kLogoScale * partner.h);
}

bool compose_card(World& w, const std::filesystem::path& file, const CardContent& content) {
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing; `ec` goes unread because a
  // failed write is caught at save_png.
  std::filesystem::remove(file, ec);
  const Sprite& backdrop = w.sprites.get(kSprBackdrop);
  const double cw = backdrop.w * kArtScale, ch = backdrop.h * kArtScale;
  Canvas picture{int(cw), int(ch)};
  Draw d(DrawTarget{&picture, 0, 0, 1.0});
  d.make_opaque();  // the saved file has no transparent pixels
  d.sprite_stretched(backdrop, 0, 0, 0, cw, ch);
  draw_game_logo(w, d, ch);
  // Drawn last, so it covers the backdrop and logo where they overlap. An empty function is
  // skipped, since calling one would throw.
  if (content) content(d, cw, ch);
  if (!picture.save_png(file.string())) {
    w.log.write("share: cannot write " + file.filename().string());
    return false;
  }
  return true;
}

void share_statistics_card(World& w, const Game& game, double x, double y, const CardContent& content) {
  const std::filesystem::path file = picture_path(game, kCardPictureFile);
  if (!compose_card(w, file, content)) return;
  share_picture(w, file, share_anchor(x, y, kShareAnchorWidth, kShareAnchorHeight), best_run_share_text(w));
}

std::string best_run_share_text(World& w) {
  GameServices* services = w.services.game_services;
  const std::string watch = services ? services->best_run_address() : std::string();
  return watch.empty() ? std::string() : std::string(kWatchText) + watch;
}

// `file` is both input and output, so it must hold a fresh last frame at each call. A second call
// on the same file would enlarge the already composed picture.
bool compose_run_picture(World& w, const std::filesystem::path& file, bool furlow) {
  const std::string name = file.filename().string();
  RgbaImage last_frame;
  if (!load_png(file.string(), last_frame)) {
    w.log.write("share: cannot read " + name + ", no run picture to share");
    return false;
  }
  // `shot` refers to a sprite held by this local bank, so the bank has to live until the drawing
  // is done.
  SpriteBank scratch;
  const Sprite& shot = scratch.add("run_last_frame", last_frame, 1, 0, 0);

  const double view_h = w.view.h;
  Canvas picture(w.view.w, w.view.h);
  Draw d({&picture, 0, 0, 1.0});
  d.sprite_stretched(shot, 0, 0, 0, shot.w * kArtScale, shot.h * kArtScale);
  if (furlow) draw_partner_logo(w, d, view_h);
  draw_game_logo(w, d, view_h);

  if (!picture.save_png(file.string())) {
    w.log.write("share: cannot write " + name);
    return false;
  }
  return true;
}

std::string share_activity_name(int activity, std::string_view reported_name) {
  for (const ActivityName& a : kActivityNames) {
    if (a.activity == activity) return std::string(a.name);
  }
  return std::string(reported_name);
}

// Activity 3 gives "Share completed successfully with Messages."; an unlisted number is logged and
// uses the service's own name, passed through bounded_text first.
std::string share_completion_notice(const ShareOutcome& outcome, DevLog& log) {
  if (!outcome.completed) return "";
  const bool known = std::any_of(kActivityNames.begin(), kActivityNames.end(),
                                 [&](const ActivityName& a) { return a.activity == outcome.activity; });
  if (!known) {
    log.write("share: activity " + std::to_string(outcome.activity) + " is not one the game names; the service calls it '" +
              bounded_text(outcome.activity_name, "", nullptr) + "'");
  }
  const std::string name = share_activity_name(
      outcome.activity, bounded_text(outcome.activity_name, "share: the target's name", &log));
  // A target without any name would read "with ." as if something went wrong: such a share
  // goes unannounced (the line above says why).
  if (name.empty()) return "";
  return std::string(kNoticeStart) + name + std::string(kNoticeEnd);
}

// A share that did not complete yields an empty notice and ends here silently.
void announce_finished_share(World& w) {
  if (!w.services.share) return;
  const std::optional<ShareOutcome> finished = w.services.share->take_finished();
  if (!finished) return;
  const std::string notice = share_completion_notice(*finished, w.log);
  if (notice.empty()) return;
  if (w.services.message_box) w.services.message_box->show(notice);
  else w.log.write("share: no message box for: " + notice);
}

}  // namespace mc
