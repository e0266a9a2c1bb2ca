#include "economy/cat_box_reveal.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/catalogue.h"
#include "economy/cat_box.h"
#include "platform/draw.h"

namespace mc {

namespace {

// --- the box ---
constexpr std::string_view kSprBox = "spr_box";
constexpr std::string_view kSprBoxFront = "spr_box_front";
constexpr int kBoxFrontOpen = 1;  // the front face of the open box
// Idle: one frame in this many it jumps aside, or steps back toward rest.
constexpr int kShakeChance = 6;
constexpr double kShakeJump = 10;
constexpr double kShakeReturn = 5;
// Opening: a quarter frame a frame up to the last frame (56 frames), then the fall, whose
// speed is the base plus the growth summed so far (3, 3.5, 4 ... pixels a frame).
constexpr double kBoxFrameStep = 0.25;
constexpr double kBoxLastFrame = 14;
constexpr double kFallBase = 2.5;
constexpr double kFallGrowth = 0.5;

// --- the figure ---
constexpr double kLeapSpeed = -12;  // up, at the leap
constexpr double kGravity = 0.3;
constexpr double kFallLimit = 10;   // gravity stops adding at this speed
constexpr double kLandWithin = 5;   // of the view's centre, falling: it lands
constexpr double kFlashFade = 0.1;  // the white flash goes in 10 frames
constexpr Color kWhite{255, 255, 255};
// The cat is drawn at the standard cat's size with its bottom edge this far below its place.
constexpr std::string_view kSprStandardCat = "spr_grey_cat";
constexpr double kCatBottomBelow = 40;

// The cat's frame from its speed. Rising: the first row whose speed lies below the speed,
// else the full stretch (frame 0). Falling: the first row whose speed lies above it; faster
// than every row, the frame stays as it was.
struct SpeedFrame {
  double speed;
  int frame;
};
constexpr auto kRisingFrames = std::to_array<SpeedFrame>({{-9, 4}, {-10, 3}, {-11, 2}, {-12, 1}});
constexpr int kFullStretchFrame = 0;
constexpr auto kFallingFrames = std::to_array<SpeedFrame>({{0.5, 5}, {1, 6}, {2, 7}, {3, 8}, {4, 9}});
constexpr int kLandedFrame = 9;


}  // namespace

// --- unlockcat_box ---

void unlockcat_box::on_create() { depth = kCatBoxRevealDepth; }

double unlockcat_box::centre_x() const { return view_centre_x(world().view) + movement; }
double unlockcat_box::centre_y() const { return view_centre_y(world().view) + y_movement; }

void unlockcat_box::on_step() {
  const unlockcat* screen = world().find_first<unlockcat>();
  if (screen && screen->flash == 1) {
    open_and_fall();
  } else {
    shake();
  }
}

void unlockcat_box::shake() {
  Random& r = world().random;
  if (r.irandom(kShakeChance - 1) != 0) return;
  if (movement == 0) {
    movement = r.irandom(1) == 0 ? -kShakeJump : kShakeJump;
  } else {
    movement += movement > 0 ? -kShakeReturn : kShakeReturn;
  }
}

void unlockcat_box::open_and_fall() {
  if (box_index < kBoxLastFrame) {
    box_index = std::min(kBoxLastFrame, box_index + kBoxFrameStep);
    return;
  }
  if (!figure_made_) {
    figure_made_ = true;
    const View& v = world().view;
    world().create<unlockcat_figure>(view_centre_x(v), view_centre_y(v));
  }
  movement = 0;
  y_multiply += kFallGrowth;
  y_movement += kFallBase + y_multiply;
}

void unlockcat_box::on_draw(Draw& d) {
  const Sprite& s = world().sprites.get(kSprBox);
  d.sprite_stretched(s, std::floor(box_index), centre_x() - kArtScale * s.w / 2, centre_y() - kArtScale * s.h / 2,
                     kArtScale * s.w, kArtScale * s.h);
}

void unlockcat_box::describe(FieldWriter& out) const {
  out.field("movement", movement);
  out.field("box_index", box_index);
  out.field("y_movement", y_movement);
  out.field("y_multiply", y_multiply);
}

// --- unlockcat_figure ---

void unlockcat_figure::on_create() {
  depth = kCatBoxRevealDepth - 1;  // in front of the box, whose front face it draws over itself
  vsp = kLeapSpeed;
  grav = kGravity;
  white_rise = 1;
  if (const unlockcat* screen = world().find_first<unlockcat>()) sprite = screen->selected_catsprite;
}

bool unlockcat_figure::lands() const {
  return std::abs(y - view_centre_y(world().view)) < kLandWithin && vsp > 0;
}

void unlockcat_figure::on_step() {
  white_rise = std::max(0.0, white_rise - kFlashFade);
  if (vsp < kFallLimit) vsp += grav;
  if (lands()) {
    vsp = 0;
    y = view_centre_y(world().view);
    cat_centre = 1;
    image_index = kLandedFrame;
    if (unlockcat* screen = world().find_first<unlockcat>()) screen->cat_landed();
  }
  y += vsp;
  if (cat_centre == 0) choose_frame();
}

void unlockcat_figure::choose_frame() {
  if (vsp <= 0) {
    image_index = kFullStretchFrame;
    for (const SpeedFrame& f : kRisingFrames) {
      if (vsp > f.speed) {
        image_index = f.frame;
        break;
      }
    }
    return;
  }
  for (const SpeedFrame& f : kFallingFrames) {
    if (vsp < f.speed) {
      image_index = f.frame;
      return;
    }
  }
}

void unlockcat_figure::on_draw(Draw& d) {
  World& w = world();
  const Sprite& size = w.sprites.get(kSprStandardCat);
  const double cw = kArtScale * size.w, ch = kArtScale * size.h;
  d.sprite_stretched(w.sprites.get(cat_sprite_name(sprite)), image_index, x - cw / 2, y + kCatBottomBelow - ch, cw,
                     ch);
  if (const unlockcat_box* box = w.find_first<unlockcat_box>()) {
    const Sprite& front = w.sprites.get(kSprBoxFront);
    d.sprite_stretched(front, kBoxFrontOpen, box->centre_x() - kArtScale * front.w / 2,
                       box->centre_y() - kArtScale * front.h / 2, kArtScale * front.w, kArtScale * front.h);
  }
  if (white_rise > 0) {
    const View& v = w.view;
    const double alpha = d.alpha;
    d.alpha = white_rise;
    d.rect(v.left(), v.top(), v.w, v.h, kWhite);
    d.alpha = alpha;
  }
}

void unlockcat_figure::describe(FieldWriter& out) const {
  out.field("vsp", vsp);
  out.field("grav", grav);
  out.field("sprite", sprite);
  out.field("white_rise", white_rise);
  out.field("cat_centre", cat_centre);
  out.field("image_index", image_index);
}

}  // namespace mc
