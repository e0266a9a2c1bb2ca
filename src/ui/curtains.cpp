#include "ui/curtains.h"

#include <algorithm>
#include <cmath>

#include "save/save_defaults.h"

namespace mc {

namespace {

// Where the logo stands: centred on the view's centre, then nudged by these.
constexpr double kLogoNudgeX = 1;
constexpr double kLogoNudgeY = -41;
constexpr double kHintDropY = 41;  // the slide hint sits this much lower than centred

constexpr double kSnapTolerance = 1e-9;

// goto_start
constexpr int kRectHoldFrames = 30;  // the rectangle stays for half a second
constexpr double kStartRectFadePerFrame = 0.05;
constexpr double kStartSlidePerFrame = 25;
constexpr double kStartSlideGone = 800;  // past this the curtain is off the view
constexpr double kHintFramesPerFrame = 0.25;  // one hint frame per 4 frames
constexpr int kStartHoldTimer = 0;

// goto_room
constexpr double kRoomSlideFrom = 800;
constexpr double kRoomSlidePerFrame = 25;  // 32 frames to the middle
constexpr double kRoomRectFadePerFrame = 0.05;
constexpr int kRoomCloseFrames = 30;       // the closed curtain stands before the room starts
constexpr double kVolumeRampPerFrame = 0.025;
constexpr int kRoomCloseTimer = 0;

}  // namespace

double snap_whole(double v) {
  const double whole = std::round(v);
  return std::abs(v - whole) < kSnapTolerance ? whole : v;
}

double fade_step(double alpha, double step) { return std::clamp(snap_whole(alpha + step), 0.0, 1.0); }

void draw_curtain_rect(Draw& d, const View& v, double alpha) {
  d.alpha = alpha;
  d.rect(v.left(), v.top(), v.w, v.h, kCurtainColor);
  d.alpha = 1;
}

void draw_curtain_logo(Draw& d, World& w, double shift, double alpha) {
  const Sprite& logo = w.sprites.get(kSprGotoLogo);
  const View& v = w.view;
  const double lw = logo.w * kArtScale, lh = logo.h * kArtScale;
  const double left = v.left() + v.w / 2.0 - lw / 2 + kLogoNudgeX + shift;
  const double top = v.top() + v.h / 2.0 - lh / 2 + kLogoNudgeY;
  d.alpha = alpha;
  d.sprite_stretched(logo, 0, left, top, lw, lh);
  d.alpha = 1;
}

// --- goto_start ---

void goto_start::on_create() {
  depth = kCurtainDepth;
  offset = 0;
  rect_alpha = 1;
  set_timer(kStartHoldTimer, kRectHoldFrames);
}

void goto_start::on_timer(int n) {
  if (n == kStartHoldTimer) fading = 1;
}

void goto_start::on_step() {
  hint_frame += kHintFramesPerFrame;
  if (fading == 1) rect_alpha = fade_step(rect_alpha, -kStartRectFadePerFrame);
  if (globals().paused == 0) {
    offset += kStartSlidePerFrame;
    if (offset > kStartSlideGone) destroy();
  }
}

void goto_start::on_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const Sprite& hint = w.sprites.get(kSprSlide);
  const double hw = hint.w * kArtScale, hh = hint.h * kArtScale;
  d.alpha = 1;
  d.sprite_stretched(hint, hint_frame, v.left() + v.w / 2.0 - hw / 2 + offset,
                     v.top() + v.h / 2.0 - hh / 2 + kHintDropY, hw, hh);
  draw_curtain_rect(d, v, rect_alpha);
  draw_curtain_logo(d, w, offset, 1);
}

void goto_start::describe(FieldWriter& out) const {
  out.field("offset", offset);
  out.field("rect_alpha", rect_alpha);
  out.field("fading", fading);
  out.field("hint_frame", hint_frame);
}

bool title_logo_standing(const World& w) {
  const goto_start* curtain = w.find_first<goto_start>();
  return curtain && curtain->offset == 0;
}

// --- goto_room ---

void goto_room::on_create() {
  depth = kCurtainDepth;
  offset = kRoomSlideFrom;
  rect_alpha = 0;
  volume_ramp = sound_volume(dataMap());
}

void goto_room::on_timer(int n) {
  if (n == kRoomCloseTimer) world().goto_room("room_game");
}

void goto_room::on_step() {
  World& w = world();
  if (offset > 0) {
    offset = std::max(0.0, offset - kRoomSlidePerFrame);
  } else if (rect_alpha < 1) {
    rect_alpha = fade_step(rect_alpha, kRoomRectFadePerFrame);
  } else if (waiting == 0) {
    // The frame after the curtain closed.
    waiting = 1;
    set_timer(kRoomCloseTimer, kRoomCloseFrames);
  }

  // The sound fades out on its own clock; once the ramp is spent nothing may play on.
  if (volume_ramp >= 0) {
    volume_ramp = snap_whole(volume_ramp - kVolumeRampPerFrame);
    w.audio.set_master(std::max(0.0, volume_ramp));
  } else {
    w.audio.stop_all();
  }
}

void goto_room::on_draw(Draw& d) {
  World& w = world();
  draw_curtain_rect(d, w.view, rect_alpha);
  draw_curtain_logo(d, w, -offset, 1);
}

void goto_room::describe(FieldWriter& out) const {
  out.field("offset", offset);
  out.field("rect_alpha", rect_alpha);
  out.field("volume_ramp", volume_ramp);
  out.field("waiting", waiting);
}

}  // namespace mc
