#include "course/rainbow.h"

#include "course/cat_coin.h"
#include "course/space.h"
#include "platform/draw.h"
#include "run/gap_markers.h"
#include "run/player.h"
#include "run/row_request.h"
#include "run/wall.h"
#include "run/wall_creator.h"

namespace mc {

namespace {

// --- the ledges ---
constexpr int kRainbowDepth = wall::kDepth;  // with the ledges, behind the cat
constexpr double kImageStep = 0.5;
constexpr double kBowAlpha = 0.6;
// The bow's left edge and top from the ledge's position.
constexpr double kBowLeftOfX = 400;
constexpr double kBowTopAbove = 15;

// --- the row ---
constexpr int kSpacerRows = 8;  // rows with nothing to stand on
constexpr double kJumpSpeedPerRainbowRow = 0.0025;
constexpr int kRainbowCoinDraw = 2;  // one row in three has a coin in its gap

}  // namespace

// --- the ledges ---

template <class T, size_t Kind>
void rainbow_ledge<T, Kind>::on_create() {
  this->depth = kRainbowDepth;
  this->groups = group_wall | group_scrolled;
  this->mask_from_sprite(this->world().sprites.get(kRainbowKinds[Kind].base));
  drag_init(drag, this->x);
  image = 0;
}

template <class T, size_t Kind>
void rainbow_ledge<T, Kind>::on_step() {
  World& w = this->world();
  Globals& g = this->globals();
  image += kImageStep;
  drag_desktop_key(*this, g, drag);
  // Unlike the grass ledge this does not wait for the run to start: by the time the
  // rainbow rows come the run has long started.
  const bool may_take = !kRainbowKinds[Kind].needs_the_cat || w.exists<player>();
  drag_step(*this, g, drag, may_take);
  if (this->y > w.room_height()) this->destroy();
}

template <class T, size_t Kind>
void rainbow_ledge<T, Kind>::on_draw(Draw& d) {
  World& w = this->world();
  const RainbowKind& k = kRainbowKinds[Kind];
  d.alpha = 1;
  d.sprite(w.sprites.get(k.base), 0, this->x, this->y);
  const Sprite& bow = w.sprites.get(k.rainbow);
  d.alpha = kBowAlpha;
  d.sprite_stretched(bow, image, this->x - kBowLeftOfX, this->y - kBowTopAbove, bow.w * kArtScale,
                     bow.h * kArtScale);
  d.alpha = 1;
}

template <class T, size_t Kind>
void rainbow_ledge<T, Kind>::describe(FieldWriter& out) const {
  describe_drag(drag, out);
  out.field("image", image);
}

template class rainbow_ledge<rainbow_left, 0>;
template class rainbow_ledge<rainbow, 1>;

// --- the row ---

namespace {

// Only an uncounted marker: the score stands still while the cat crosses these rows.
void lay_spacer_row(wall_creator& gen) { gen.world().create<wall_pass_2>(gen.x, gen.row_y()); }

void lay_gap_coin(wall_creator& gen) {
  World& w = gen.world();
  if (!coin_chance(w, kRainbowCoinDraw)) return;
  const double coin_x = gen.x - gen.displace + w.random.random_range(-gen.size / 2, gen.size / 2);
  lay_coin(w, coin_x, gen.row_y() - kCoinAboveRow);
}

}  // namespace

void lay_rainbow_row(wall_creator& gen) {
  if (gen.spacer < kSpacerRows) {
    gen.spacer += 1;
    lay_spacer_row(gen);
    return;
  }
  World& w = gen.world();
  if (player* cat = w.find_first<player>()) cat->jumpspeed += kJumpSpeedPerRainbowRow;
  const SpaceGap gap = choose_space_gap(w.random);
  gen.size = gap.size;
  gen.displace = gap.displace;
  w.create<rainbow_left>(gen.left_x(), gen.row_y());
  w.create<rainbow>(gen.right_x(), gen.row_y());
  lay_gap_coin(gen);
  gen.lay_counted_marker();
}

}  // namespace mc
