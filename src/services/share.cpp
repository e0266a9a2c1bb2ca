#include "services/share.h"

#include <array>
#include <cmath>
#include <limits>

#include "platform/draw.h"
#include "platform/png_io.h"

namespace mc {

namespace {

struct ActivityName {
  int activity;
  std::string_view name;
};
constexpr auto kActivityNames = std::to_array<ActivityName>({
    {0, "Facebook"},
    {1, "Twitter"},
    {3, "Messages"},
    {4, "Mail"},
    {10, "Flickr"},
    {11, "Vimeo"},
});

// Logos on shared pictures are drawn at three times their size, the game logo 15 pixels in
// from the left and above the bottom, the partner logo just above it.
constexpr double kLogoScale = 3;
constexpr double kLogoMargin = 15;
constexpr double kPartnerLogoGap = 20;

constexpr int kUnknownActivity = -1;

constexpr std::string_view kSprLogo = "spr_logo";
constexpr std::string_view kSprPartnerLogo = "spr_furlow_logo";

}  // namespace

std::filesystem::path picture_path(const Game& game, std::string_view file) {
  return game.save.folder() / std::string(file);
}

ShareAnchor share_anchor(double x, double y, double width, double height) {
  auto half = [](double v) { return int(std::lround(v / 2)); };
  return {half(x), half(y), half(width), half(height)};
}

void share_picture(World& w, const std::filesystem::path& file, const ShareAnchor& anchor) {
  if (!w.services.share) return;
  w.log.write("share: anchor " + std::to_string(anchor.x) + " " + std::to_string(anchor.y) + " " +
              std::to_string(anchor.w) + " " + std::to_string(anchor.h));
  w.services.share->share_image(file.string(), "");
}

bool compose_run_picture(World& w, const std::filesystem::path& file, bool furlow) {
  const std::string name = file.filename().string();
  RgbaImage last_frame;
  if (!load_png(file.string(), last_frame)) {
    w.log.write("share: cannot read " + name + ", no run picture to share");
    return false;
  }
  SpriteBank scratch;
  const Sprite& shot = scratch.add("run_last_frame", last_frame, 1, 0, 0);

  const double view_h = w.view.h;
  Canvas picture(w.view.w, w.view.h);
  Draw d({&picture, 0, 0, 1.0});
  d.sprite_stretched(shot, 0, 0, 0, shot.w * kArtScale, shot.h * kArtScale);

  const Sprite& logo = w.sprites.get(kSprLogo);
  if (furlow) {
    const Sprite& partner = w.sprites.get(kSprPartnerLogo);
    // Centred on the game logo, standing on it.
    const double left = std::floor(kLogoMargin + kLogoScale / 2 * logo.w - kLogoScale / 2 * partner.w);
    const double top = view_h - kLogoScale * logo.h - kPartnerLogoGap - partner.h;
    d.sprite_stretched(partner, 0, left, top, kLogoScale * partner.w, kLogoScale * partner.h);
  }
  d.sprite_stretched(logo, 0, kLogoMargin, view_h - kLogoScale * logo.h - kLogoMargin,
                     kLogoScale * logo.w, kLogoScale * logo.h);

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

std::string share_completion_notice(const AsyncEvent& e) {
  if (e.source != kShareEventSource || e.data.number("completed") != 1) return "";
  std::string reported;
  if (const Value* v = e.data.find("activity_name")) {
    if (const std::string* s = std::get_if<std::string>(v)) reported = *s;
  }
  // The activity is the service's number: anything that is not a whole number in range is
  // no known target (and converting it to int unchecked would be undefined).
  const double number = e.data.number("activity", kUnknownActivity);
  const bool whole = std::isfinite(number) && number == std::floor(number) &&
                     std::fabs(number) <= std::numeric_limits<int>::max();
  const std::string name = share_activity_name(whole ? int(number) : kUnknownActivity, reported);
  // A target the game does not know and the service did not name: no empty "with".
  if (name.empty()) return "Share completed successfully.";
  return "Share completed successfully with " + name + ".";
}

}  // namespace mc
