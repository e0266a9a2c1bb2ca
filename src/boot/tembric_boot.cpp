#include "boot/tembric_boot.h"

#include <iterator>

#include "ui/curtains.h"
#include "economy/store.h"
#include "platform/draw.h"
#include "run/mastercontrol.h"

namespace mc {

namespace {

constexpr double kLastAnimFrame = 32;
constexpr int kMakerLogoFrames = 45;          // the still logo's time on screen
constexpr double kStillFadePerFrame = 0.05;
constexpr double kGameLogoFadePerFrame = 0.025;  // 40 frames to full
constexpr double kMakerLogoScale = 10;        // the maker logo is shown at twice the usual size
constexpr int kMakerLogoTimer = 0;

constexpr std::string_view kPhaseNames[] = {"animating", "fading_in", "game_logo"};
static_assert(std::size(kPhaseNames) == size_t(tembric_boot::Phase::game_logo) + 1);

// A frame of the sprite at kMakerLogoScale, centred in the view.
void draw_centred(Draw& d, const View& v, const Sprite& s, double frame) {
  const double w = s.w * kMakerLogoScale, h = s.h * kMakerLogoScale;
  d.sprite_stretched(s, frame, v.left() + (v.w - w) / 2, v.top() + (v.h - h) / 2, w, h);
}

}  // namespace

void draw_maker_logo_anim(Draw& d, World& w, double anim_frame) {
  draw_centred(d, w.view, w.sprites.get(kSprMakerLogoAnim), anim_frame);
}

// A purchase the store hands over during the splash waits for the play room's handler.
void tembric_boot::on_async(const AsyncEvent& e) { keep_early_store_answer(game(), e); }

void tembric_boot::on_create() {
  depth = kCurtainDepth;
  // The first run must find the view and the frame image already fitted to the display.
  setup_view_and_rendering(world());
}

void tembric_boot::on_timer(int n) {
  if (n == kMakerLogoTimer) phase = Phase::game_logo;
}

void tembric_boot::on_step() {
  switch (phase) {
    case Phase::animating:
      if (anim_frame < kLastAnimFrame) {
        anim_frame += 1;
        break;
      }
      phase = Phase::fading_in;
      world().audio.play(kSndMakerJingle);
      set_timer(kMakerLogoTimer, kMakerLogoFrames);
      [[fallthrough]];
    case Phase::fading_in:
      still_alpha = fade_step(still_alpha, kStillFadePerFrame);
      break;
    case Phase::game_logo:
      // Leaves on the frame after the logo stood at full strength.
      if (logo_alpha >= 1) {
        world().goto_room("room_game");
      } else {
        logo_alpha = fade_step(logo_alpha, kGameLogoFadePerFrame);
      }
      break;
  }
}

void tembric_boot::on_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  if (phase == Phase::game_logo) {
    // The splash lies on black; the whole curtain fades in, so that the play room's opening
    // curtain takes over the very same picture.
    draw_curtain_rect(d, v, logo_alpha);
    draw_curtain_logo(d, w, 0, logo_alpha);
    d.alpha = 1;
    return;
  }
  d.alpha = 1;
  draw_maker_logo_anim(d, w, anim_frame);
  if (phase == Phase::fading_in) {
    d.alpha = still_alpha;
    draw_centred(d, v, w.sprites.get(kSprMakerLogo), 0);
    d.alpha = 1;
  }
}

void tembric_boot::describe(FieldWriter& out) const {
  out.field("phase", kPhaseNames[int(phase)]);
  out.field("anim_frame", anim_frame);
  out.field("still_alpha", still_alpha);
  out.field("logo_alpha", logo_alpha);
}

}  // namespace mc
