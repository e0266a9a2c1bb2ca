#include "run/player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "core/cat_lookup.h"
#include "core/catalogue.h"
#include "course/waterfall.h"
#include "platform/draw.h"
#include "run/mastercontrol.h"
#include "run/scrolls.h"
#include "ui/depths.h"

namespace mc {

namespace {

using namespace cat_motion;

// --- the end of the run ---
constexpr double kStrikeFrameRate = 20;
constexpr double kNormalFrameRate = World::kDefaultFrameRate;
constexpr int kFramesBelowRoom = 30;     // below the room this long ends the run
constexpr int kStrikeShotDelay = 20;     // frames, at the slowed rate
constexpr int kFallShotDelay = 1;
constexpr int kAfterDeathDelay = 25;

enum Timer { kStrikeShotTimer = 0, kFallShotTimer = 1, kAfterDeathTimer = 2 };

// --- pictures ---
constexpr std::string_view kSprReference = "spr_grey_cat";
constexpr int kStrikeFrame = 10;
constexpr double kDrawLeftShift = 2;     // left edge at x - 2.5 w + 2
constexpr double kFeetBelowY = 45;       // bottom edge at y + 45
constexpr int kDepth = 10;               // in front of the course, behind the HUD

// Falling: the first row whose limit vsp is below gives the frame; at 4 or more the frame
// is left as it is.
struct FrameRule {
  double limit;
  int frame;
};
constexpr std::array<FrameRule, 5> kFallFrames = {{{0.5, 5}, {1, 6}, {2, 7}, {3, 8}, {4, 9}}};
// Rising or still: the first row whose limit vsp is above gives the frame; -12 or less is 0.
constexpr std::array<FrameRule, 4> kRiseFrames = {{{-9, 4}, {-10, 3}, {-11, 2}, {-12, 1}}};
constexpr int kFastestRiseFrame = 0;

// --- sounds ---
constexpr std::string_view kSndJump = "snd_jump";
constexpr std::string_view kSndStrike = "snd_strike";
constexpr std::array<std::string_view, 6> kSndAfterDeath = {
    "snd_afterdeath_1", "snd_afterdeath_2", "snd_afterdeath_3",
    "snd_afterdeath_4", "snd_afterdeath_5", "snd_afterdeath_6"};
// Log sounds 1 and 3 (2 belongs to the log itself).
constexpr std::array<std::string_view, 2> kSndLogBounce = {"snd_log_1", "snd_log_3"};

constexpr std::string_view kScreenshotFile = "screenshot.png";

double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

Box cat_mask(const Sprite& reference) {
  if (!reference.has_box || reference.placeholder) return kCatMaskFallback;
  // The box as the picture is drawn: stretched to 5x, top-left at (left, top) from (x, y).
  const double left = -reference.w * kArtScale / 2 + kDrawLeftShift;
  const double top = kFeetBelowY - reference.h * kArtScale;
  return {left + reference.box_l * kArtScale, top + reference.box_t * kArtScale,
          left + reference.box_r * kArtScale, top + reference.box_b * kArtScale};
}

void player::on_create() {
  depth = kDepth;
  groups = group_scrolled;
  has_mask = true;
  mask = cat_mask(world().sprites.get(kSprReference));
  vsp = 0;
  grav = kGravity;
  jumpspeed = kJumpSpeed;
  char_sprite = chosen_cat_sprite(dataMap());
  sprite_name_ = cat_sprite_name(static_cast<int>(char_sprite));
}

bool player::solid_at(double dy) const {
  return world().overlap_in(*this, x, y + dy, group_wall) != nullptr;
}

void player::on_end_step() {
  if (held_) return;
  World& w = world();
  // The strike frame itself ends at 20: the climb back to 60 starts on the frame after it,
  // 40 steps of one.
  const bool dead_before = death == 1;

  if (climb_100 == 1) {
    stars_shaping();
    keep_stars_scroll();
  }
  if (vsp < kFallSpeedCap) vsp += grav;
  bounce();
  collide_ahead();
  y += vsp;
  if (death == 0) pick_picture_frame();
  below_room();
  if (!alive()) return;

  if (dead_before && w.frame_rate() < kNormalFrameRate) {
    w.set_frame_rate(std::min(kNormalFrameRate, w.frame_rate() + 1));
  }
}

// The stars scroll holds the climbing cat below y 768 for 999 frames. The climb keeps
// getting faster, and the course keeps coming after that, so while the cat lives a fresh
// scroll follows each one that ends: without it the cat would drift up out of the view.
void player::keep_stars_scroll() {
  World& w = world();
  if (death == 0 && !w.exists<scroll_stars>()) w.create<scroll_stars>(0, 0);
}

void player::stars_shaping() {
  if (increase_speed == 0) {
    if (vsp < kStarsCruise) vsp += kStarsSlowdown;
    else increase_speed = 1;
  } else {
    vsp -= kStarsSpeedup;
  }
}

void player::bounce() {
  if (death != 0 || vsp < 0 || !solid_at(1)) return;
  World& w = world();
  const double score = globals().climb_count;
  if (score == kStarsScore) {
    jumpspeed = kStarsJumpSpeed;
    if (climb_100 == 0) {
      climb_100 = 1;
      grav = 0;
      w.create<scroll_stars>(0, 0);
    }
  }
  const Box feet = box_at(x, y + 1);
  bool on_log = false;
  w.for_each_in(group_wall, [&](Instance& piece) {
    if (on_log || !piece.has_mask || !feet.overlaps(piece.box())) return;
    on_log = is_log(piece);
  });
  if (on_log) w.audio.play(w.random.choose(std::span<const std::string_view>(kSndLogBounce)));
  vsp = -jumpspeed;
  w.audio.play(kSndJump);
}

void player::collide_ahead() {
  if (death != 0 || !solid_at(vsp)) return;
  if (vsp < 0) {
    die();
    return;
  }
  // Falling (or still) onto a piece: close the gap pixel by pixel. The piece lies within
  // |vsp| of the cat, so the walk is short; the bound only guards against odd shapes.
  const double step = sign(vsp);
  if (step == 0) return;
  for (int n = int(std::ceil(std::abs(vsp))) + 1; n > 0 && !solid_at(step); --n) y += step;
}

void player::die() {
  World& w = world();
  picture_frame = kStrikeFrame;
  w.set_frame_rate(kStrikeFrameRate);
  if (!w.exists<death_flash>()) {
    w.create<death_flash>(0, 0);
    game().game_over.open(w);
    // A cover that is still fading is cut off at once.
    if (mastercontrol* m = w.find_first<mastercontrol>()) m->blue_alpha = 0;
  }
  if (screenshot == 0) {
    screenshot = 1;
    set_timer(kStrikeShotTimer, kStrikeShotDelay);
  }
  death = 1;
  w.audio.play(kSndStrike);
  set_timer(kAfterDeathTimer, kAfterDeathDelay);
}

void player::pick_picture_frame() {
  if (vsp > 0) {
    for (const FrameRule& r : kFallFrames) {
      if (vsp < r.limit) {
        picture_frame = r.frame;
        return;
      }
    }
    return;
  }
  picture_frame = kFastestRiseFrame;
  for (const FrameRule& r : kRiseFrames) {
    if (vsp > r.limit) {
      picture_frame = r.frame;
      return;
    }
  }
}

void player::below_room() {
  World& w = world();
  if (!(y > w.room_height())) return;
  wait += 1;
  if (wait < kFramesBelowRoom) return;
  // Fell out without striking anything: the run ends here.
  if (!game().game_over.standing(w) && death == 0) game().game_over.open(w);
  if (screenshot == 0) {
    set_timer(kFallShotTimer, kFallShotDelay);
    screenshot = 1;
  } else {
    destroy();
    w.set_frame_rate(kNormalFrameRate);
  }
}

void player::on_timer(int n) {
  World& w = world();
  switch (n) {
    case kStrikeShotTimer:
      save_screenshot(false);
      break;
    case kFallShotTimer:
      save_screenshot(true);
      destroy();
      break;
    case kAfterDeathTimer:
      w.audio.play(w.random.choose(std::span<const std::string_view>(kSndAfterDeath)));
      break;
    default:
      break;
  }
}

// Writes the last frame image, made fully opaque, as "screenshot.png" in the save folder;
// the fall-out picture also shows the cat's strike picture at its natural size, centred,
// its top three quarters down.
void player::save_screenshot(bool with_strike_picture) {
  World& w = world();
  Canvas shot = w.frame_image();
  Draw d(DrawTarget{&shot, 0, 0, 1});
  d.make_opaque();
  if (with_strike_picture) {
    const Sprite& s = w.sprites.get(sprite_name_);
    const double left = std::floor(shot.w() / 2.0 - s.w / 2.0);
    const double top = std::floor(shot.h() - shot.h() / 4.0);
    d.sprite(s, kStrikeFrame, left + s.origin_x, top + s.origin_y, 1);
  }
  const std::string path = (game().save.folder() / kScreenshotFile).string();
  if (!shot.save_png(path)) w.log.write("player: could not write " + std::string(kScreenshotFile));
}

// Where on_draw puts the picture.
Box player::drawn_box() const {
  const Sprite& ref = world().sprites.get(kSprReference);
  const double dw = ref.w * kArtScale, dh = ref.h * kArtScale;
  const double left = x - dw / 2 + kDrawLeftShift, top = y + kFeetBelowY - dh;
  return {left, top, left + dw, top + dh};
}

bool player::in_sight() const {
  const View& v = world().view;
  return drawn_box().overlaps({v.left(), v.top(), v.right(), v.bottom()});
}

void player::on_draw(Draw& d) {
  World& w = world();
  const Sprite& ref = w.sprites.get(kSprReference);
  const double dw = ref.w * kArtScale, dh = ref.h * kArtScale;
  d.alpha = 1;
  d.sprite_stretched(w.sprites.get(sprite_name_), picture_frame, x - dw / 2 + kDrawLeftShift,
                     y + kFeetBelowY - dh, dw, dh);
}

void player::describe(FieldWriter& out) const {
  out.field("vsp", vsp);
  out.field("grav", grav);
  out.field("jumpspeed", jumpspeed);
  out.field("climb_100", climb_100);
  out.field("increase_speed", increase_speed);
  out.field("death", death);
  out.field("wait", wait);
  out.field("screenshot", screenshot);
  out.field("char_sprite", char_sprite);
  out.field("picture_frame", picture_frame);
}

// --- death_flash ---

namespace {
constexpr double kFlashFade = 0.2;  // opacity lost after each draw
constexpr int kFlashDraws = 5;      // 1, 0.8, 0.6, 0.4, 0.2
constexpr int kFlashDepth = depths::kDeathFlash;
constexpr Color kWhite{255, 255, 255};
}  // namespace

void death_flash::on_create() { depth = kFlashDepth; }

void death_flash::on_draw(Draw& d) {
  const View& v = world().view;
  d.alpha = alpha;
  d.rect(v.left(), v.top(), v.w, v.h, kWhite);
  d.alpha = 1;
  ++draws_;
  // Counted in whole draws: five steps of 0.2 land a hair above 0.
  alpha = 1 - kFlashFade * draws_;
  if (draws_ >= kFlashDraws) {
    alpha = 0;
    destroy();
  }
}

void death_flash::describe(FieldWriter& out) const { out.field("alpha", alpha); }

}  // namespace mc
