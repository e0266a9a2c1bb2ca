#include "run/wall.h"

#include <cmath>
#include <span>

#include "course/cat_coin.h"
#include "platform/draw.h"
#include "run/player.h"
#include "run/row_request.h"

namespace mc {

namespace {

using Pictures = std::span<const std::string_view>;

constexpr double kImageStep = 0.0625;  // the decorations' clock, also while paused

// The ground surface as the art draws it today (spr_ground's box at 5x from its origin);
// only used while the picture has no box of its own.
constexpr Box kGroundSurfaceFallback{-wall::kHalfWidth, -15, wall::kHalfWidth, 50};

// --- decorations: A to H are eight animated pictures; H is the most common ---
constexpr std::array<std::string_view, 8> kFrontTall = {
    "spr_flower_e", "spr_flower_f", "spr_flower_g", "spr_flower_h",
    "spr_flower_h", "spr_flower_h", "spr_flower_h", "spr_flower_h"};
constexpr std::array<std::string_view, 5> kFrontLow = {"spr_flower_a", "spr_flower_b",
                                                       "spr_flower_d", "spr_flower_h",
                                                       "spr_flower_h"};
constexpr std::array<std::string_view, 1> kBackGrass = {"spr_flower_c"};

struct DecorationRule {
  Pictures pictures;
  double x_from, x_to;  // the x offset is a real in [from, to), cut down to a whole number
  double dy;            // drawn at the ledge's y + dy
  double speed;         // frame shown: start + speed * image
};
constexpr int kMaxStartFrame = 6;
constexpr std::array<DecorationRule, 5> kDecorations = {{
    {Pictures(kFrontTall), -400, 320, -50, 1},
    {Pictures(kFrontLow), -415, 405, -35, 1},
    {Pictures(kFrontLow), -415, 405, -35, 1},
    {Pictures(kBackGrass), -415, 405, -35, 1},
    {Pictures(kBackGrass), -415, 405, -35, 2},  // sways twice as fast
}};
// Decorations 4 and 5 stand behind the grass, 1 to 3 in front of it.
constexpr std::array<size_t, 2> kBehindGround = {3, 4};
constexpr std::array<size_t, 3> kInFrontOfGround = {0, 1, 2};

// --- the coin: on the gap side, 245 to 385 pixels from the ledge's x ---
constexpr double kCoinAbove = 70;
constexpr double kCoinFromX = 370;
constexpr std::array<double, 7> kRightLedgeCoinShift = {15, 0, -25, -50, -75, -100, -125};
constexpr std::array<double, 7> kLeftLedgeCoinShift = {-15, 0, 25, 50, 75, 100, 125};
// One ledge in nine carries a coin (one in two for the lucky cat).
constexpr int kCoinDraw = 8;

}  // namespace

void wall::on_create() {
  depth = kDepth;
  groups = group_wall | group_scrolled;
  const Sprite& ground = world().sprites.get(kSprGround);
  if (ground.has_box && !ground.placeholder) {
    mask_from_sprite(ground);
  } else {
    has_mask = true;
    mask = kGroundSurfaceFallback;
  }
  drag_init(drag, x);
  maybe_lay_coin();
  choose_decorations();
}

void wall::maybe_lay_coin() {
  World& w = world();
  if (!coin_chance(w, kCoinDraw)) return;
  const bool right_ledge = x > w.view.left() + w.view.w / 2.0;
  const double coin_x =
      right_ledge ? x - kCoinFromX - w.random.choose(kRightLedgeCoinShift)
                  : x + kCoinFromX - w.random.choose(kLeftLedgeCoinShift);
  lay_coin(w, coin_x, y - kCoinAbove);
}

void wall::choose_decorations() {
  Random& r = world().random;
  image = 0;
  for (size_t i = 0; i < kDecorations.size(); ++i) {
    const DecorationRule& rule = kDecorations[i];
    flowers[i].picture = r.choose(rule.pictures);
    flowers[i].start_frame = r.irandom(kMaxStartFrame);
    flowers[i].x_offset = std::floor(r.random_range(rule.x_from, rule.x_to));
  }
}

void wall::on_step() {
  World& w = world();
  Globals& g = globals();
  image += kImageStep;
  drag_desktop_key(*this, g, drag);
  // Ledges can be dragged, and go, only between the first touch and the cat's removal.
  if (g.paused != 0 || !w.exists<player>()) return;
  drag_step(*this, g, drag, true);
  if (y > w.room_height() + kRemoveBelow) destroy();
}

void wall::on_end_step() { drag_raise_touch(drag, globals()); }

void wall::on_touch_released() {
  if (globals().paused == 0) drag_release(drag, globals());
}

void wall::on_draw(Draw& d) {
  World& w = world();
  auto draw_decoration = [&](size_t i) {
    const Decoration& f = flowers[i];
    d.sprite(w.sprites.get(f.picture), f.start_frame + kDecorations[i].speed * image,
             x + f.x_offset, y + kDecorations[i].dy);
  };
  d.alpha = 1;
  for (size_t i : kBehindGround) draw_decoration(i);
  // Its origin puts the left edge at x - 420 and the top at y - 25.
  d.sprite(w.sprites.get(kSprGround), 0, x, y);
  for (size_t i : kInFrontOfGround) draw_decoration(i);
}

void wall::describe(FieldWriter& out) const {
  describe_drag(drag, out);
  out.field("image", image);
  static constexpr std::array<std::array<std::string_view, 3>, 5> kNames = {{
      {"flower1", "flower1_img", "flower1_x"},
      {"flower2", "flower2_img", "flower2_x"},
      {"flower3", "flower3_img", "flower3_x"},
      {"flower4", "flower4_img", "flower4_x"},
      {"flower5", "flower5_img", "flower5_x"},
  }};
  for (size_t i = 0; i < flowers.size(); ++i) {
    out.field(kNames[i][0], flowers[i].picture);
    out.field(kNames[i][1], flowers[i].start_frame);
    out.field(kNames[i][2], flowers[i].x_offset);
  }
}

}  // namespace mc
