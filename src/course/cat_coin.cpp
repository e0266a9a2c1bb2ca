#include "course/cat_coin.h"

#include <span>

#include "core/cat_lookup.h"
#include "economy/coins.h"
#include "course/tree.h"
#include "platform/draw.h"
#include "run/mastercontrol.h"
#include "run/player.h"
#include "run/row_request.h"

namespace mc {

namespace {

constexpr int kCoinDepth = 15;  // in front of the ledges, behind the cat
// The coin's box while its picture has none of its own: about the drawn coin.
constexpr Box kCoinMaskFallback{-30, -30, 30, 30};

// The tree coin's place beside the tree: a side times a distance.
constexpr std::array<double, 2> kTreeCoinSides = {1, -1};
constexpr std::array<double, 14> kTreeCoinDistances = {20,  60,  100, 120, 140, 160, 180,
                                                       200, 220, 240, 260, 280, 300, 320};

template <size_t N>
double pick(Random& r, const std::array<double, N>& list) {
  return r.choose(std::span<const double>(list));
}

}  // namespace

void lay_coin(World& w, double x, double y) { w.create<cat_coin>(x, y); }

bool coin_chance(World& w, int draw) {
  const bool lucky = chosen_cat_sprite(game_of(w).save.dataMap) == kLuckyCatSprite;
  return w.random.irandom(lucky ? kLuckyCoinDraw : draw) == 0;
}

// --- what all coins share ---

void coin_set_up(Instance& coin) {
  coin.groups = group_coin;
  coin.depth = kCoinDepth;
  coin.wants_collision = true;
  const Sprite& s = coin.world().sprites.get(kSprCoin);
  if (s.has_box && !s.placeholder) {
    coin.mask_from_sprite(s);
  } else {
    coin.has_mask = true;
    coin.mask = kCoinMaskFallback;
  }
}

void coin_pick_up(Instance& coin) {
  World& w = coin.world();
  pick_up(w);
  w.audio.play(kSndCoin);
  coin_remove(coin);
}

void coin_remove(Instance& coin) {
  coin.world().create<coin_pop>(coin.x, coin.y);
  coin.destroy();
}

bool coin_below_room(const Instance& coin) {
  return coin.y > coin.world().room_height() + kCoinRemoveBelow;
}

void coin_draw(const Instance& coin, Draw& d, double image) {
  d.sprite(coin.world().sprites.get(kSprCoin), image, coin.x, coin.y);
}

// --- ordinary coin ---

void cat_coin::on_create() {
  coin_set_up(*this);
  drag_init(drag, x);
}

void cat_coin::on_step() {
  // Unlike the ledges this does not wait for the run to start: a coin in a row's band
  // moves with the first touch (which starts the run in the same frame).
  drag_step(*this, globals(), drag, world().exists<player>(), kCoinBand);
  advance_picture();
  if (coin_below_room(*this)) coin_remove(*this);
}

void cat_coin::on_end_step() { drag_raise_touch(drag, globals()); }
void cat_coin::on_touch_released() { drag_release(drag, globals()); }
void cat_coin::describe(FieldWriter& out) const { describe_drag(drag, out); }

// --- tree coin ---

void cat_coin_tree::on_create() {
  coin_set_up(*this);
  Random& r = world().random;
  self_x = pick(r, kTreeCoinSides) * pick(r, kTreeCoinDistances);
}

void cat_coin_tree::on_end_step() {
  advance_picture();
  // With no tree standing the coin keeps its x.
  if (const tree* t = world().find_first<tree>()) x = t->x - self_x;
  if (coin_below_room(*this)) coin_remove(*this);
}

// It never owns the touch, but a release frees it like every course piece's release.
void cat_coin_tree::on_touch_released() { globals().touch = 0; }
void cat_coin_tree::describe(FieldWriter& out) const { out.field("self_x", self_x); }

// --- space coins ---

template <class T, size_t Kind>
void space_coin<T, Kind>::on_create() {
  coin_set_up(*this);
  drag_init(drag, this->x);
}

template <class T, size_t Kind>
void space_coin<T, Kind>::on_step() {
  // The drift goes on while the coin is dragged: it is taken at x + motion and placed at
  // piece_x - movement - motion.
  motion += motion_xspeed;
  const bool may_take = !kSpaceCoinKinds[Kind].needs_the_cat || this->world().template exists<player>();
  drag_step(*this, this->globals(), drag, may_take, kCoinBand, motion);
  this->advance_picture();
  if (coin_below_room(*this)) coin_remove(*this);
}

template <class T, size_t Kind>
void space_coin<T, Kind>::on_end_step() {
  drag_raise_touch(drag, this->globals());
}

template <class T, size_t Kind>
void space_coin<T, Kind>::on_touch_released() {
  drag_release(drag, this->globals());
}

template <class T, size_t Kind>
void space_coin<T, Kind>::describe(FieldWriter& out) const {
  describe_drag(drag, out);
  out.field("motion", motion);
  out.field("motion_xspeed", motion_xspeed);
}

template class space_coin<cat_coin_sat_1, 0>;
template class space_coin<cat_coin_sat_2, 1>;
template class space_coin<cat_coin_sat_3, 2>;

// --- pop ---

void coin_pop::on_create() { depth = kCoinDepth; }

void coin_pop::on_step() {
  image += 1;
  if (image >= world().sprites.get(kSprCoinPop).frames) destroy();
}

void coin_pop::on_draw(Draw& d) { d.sprite(world().sprites.get(kSprCoinPop), image, x, y); }

}  // namespace mc
