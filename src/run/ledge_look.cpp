/*
 * Chooses, animates and draws a ledge's decorations, and gives the ledge its collision box and
 * perhaps a coin. The choices made by choose() stay fixed afterwards, while advance() moves one
 * clock shared by all five. Decoration i is tied by index to its rule, which draw_ledge() reads
 * again for height and speed, so the two arrays must keep the same order.
 */
#include "run/ledge_look.h"

#include <cmath>
#include <span>
#include <tuple>

#include "course/cat_coin.h"
#include "platform/draw.h"
#include "platform/fields.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "run/row_request.h"

namespace mc {

namespace {

using Pictures = std::span<const std::string_view>;

// A sixteenth of a frame per call: a picture at speed 1 changes every 16 calls, at speed 2 every
// 8.
constexpr double kImageStep = 0.0625;

// Less than the 420 half width, so with a shift of 0 the coin hangs 50 pixels inside the ledge's
// inner edge.
constexpr double kCoinFromX = 370;

// spr_ground's box at 5x from its origin: the grass from 15 above y.
constexpr Box kGroundSurfaceFallback{-kGroundHalfWidth, -15, kGroundHalfWidth, 50};

// --- decorations: A to H are eight animated pictures; H is the most common ---
constexpr std::array<std::string_view, 8> kFrontTall = {
    "spr_flower_e", "spr_flower_f", "spr_flower_g", "spr_flower_h",
    "spr_flower_h", "spr_flower_h", "spr_flower_h", "spr_flower_h"};
// A repeated name weights the draw: spr_flower_h fills two of the five places.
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
static_assert(kDecorations.size() == std::tuple_size_v<decltype(LedgeLook::flowers)>);
// Decorations 4 and 5 stand behind the grass, 1 to 3 in front of it.
constexpr std::array<size_t, 2> kBehindGround = {3, 4};
// Indices into kDecorations, counted from 0; together with kBehindGround they must name each
// decoration once, or one is left out or drawn twice.
constexpr std::array<size_t, 3> kInFrontOfGround = {0, 1, 2};

}  // namespace

void LedgeLook::choose(Random& r) {
  image = 0;
  // Floor rounds towards minus infinity, so -399.5 becomes -400 and 319.9 becomes 319.
  for (size_t i = 0; i < kDecorations.size(); ++i) {
    const DecorationRule& rule = kDecorations[i];
    flowers[i].picture = r.choose(rule.pictures);
    flowers[i].start_frame = r.irandom(kMaxStartFrame);
    flowers[i].x_offset = std::floor(r.random_range(rule.x_from, rule.x_to));
  }
}

void LedgeLook::advance() { image += kImageStep; }

void LedgeLook::describe(FieldWriter& out) const {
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

void draw_ledge(Draw& d, SpriteBank& sprites, const LedgeLook& look, double x, double y,
                LedgeGround ground) {
  auto draw_decoration = [&](size_t i) {
    const LedgeDecoration& f = look.flowers[i];
    // The sum is fractional and is never wrapped here: start frame 3 at image 2.5 gives 5.5, or 8
    // at speed 2.
    d.sprite(sprites.get(f.picture), f.start_frame + kDecorations[i].speed * look.image,
             x + f.x_offset, y + kDecorations[i].dy);
  };
  d.alpha = 1;
  for (size_t i : kBehindGround) draw_decoration(i);
  d.sprite(sprites.get(ground.picture), 0, x, y + ground.dy);
  for (size_t i : kInFrontOfGround) draw_decoration(i);
}

void set_ledge_mask(Instance& ledge, const Sprite& ground) {
  if (ground.has_box && !ground.placeholder) {
    ledge.mask_from_sprite(ground);
  } else {
    // No sprite sets the mask on this path, so both fields are filled by hand.
    ledge.has_mask = true;
    ledge.mask = kGroundSurfaceFallback;
  }
}

void lay_ledge_coin(World& w, double x, double y, int draw, LedgeCoinShifts shifts) {
  // The shift is drawn only once the coin is certain.
  if (!coin_chance(w, draw)) return;
  const bool right_ledge = x > w.view.left() + w.view.w / 2.0;
  // The shift moves the coin left on both sides: with 30, a right ledge at 800 puts it at 400, a
  // left one at 0 puts it at 340. A ledge exactly on the middle counts as left.
  const double coin_x = right_ledge ? x - kCoinFromX - w.random.choose(shifts.right)
                                    : x + kCoinFromX - w.random.choose(shifts.left);
  lay_coin(w, coin_x, y - kCoinAboveRow);
}

}  // namespace mc
