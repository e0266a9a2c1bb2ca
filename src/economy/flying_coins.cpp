#include "economy/flying_coins.h"

#include <array>
#include <cmath>
#include <string>

#include "course/cat_coin.h"
#include "economy/coins.h"
#include "platform/draw.h"
#include "run/mastercontrol.h"  // draw_coin_counter
#include "text/text.h"

namespace mc {

namespace {

// --- the flying coin ---
// It grows through its six frames in 20 frames, then waits one of these many frames.
constexpr double kFullSizeFrame = 5;
constexpr double kGrowPerFrame = 0.251;  // a hair over 5 / 20, so the 20th step passes 5
constexpr auto kWaitChoices = std::to_array<int>({30, 40, 50});
// It heads for a point just left of the counter's coin, from the view's right and top edges.
constexpr double kTargetFromRight = 100;
constexpr double kTargetFromTop = 50;
constexpr double kFlightSpeed = 20;  // pixels a frame
// It has arrived once it is inside this corner, from the view's right and top edges.
constexpr double kArrivedFromRight = 110;
constexpr double kArrivedFromTop = 100;

// --- where a scatter starts its coins ---
constexpr double kScatterSideInset = 30;      // from the view's left and right edges
constexpr double kScatterEdgeInset = 50;      // from the view's top and bottom edges
constexpr double kScatterCentreClear = 110;   // each side of the centre line

}  // namespace

// --- the flying coin ---

void catcoin_bigsmall::on_create() { depth = kFlyingCoinDepth; }

void catcoin_bigsmall::on_timer(int n) {
  if (n == kStartTimer) move = 1;
}

void catcoin_bigsmall::on_step() {
  grow();
  if (move == 0) return;
  fly();
  if (!at_counter()) return;
  World& w = world();
  w.audio.play(kSndCoin);
  flying_coin_landed(w);
  destroy();
}

void catcoin_bigsmall::grow() {
  if (index >= kFullSizeFrame) return;
  index += kGrowPerFrame;
  if (index < kFullSizeFrame) return;
  index = kFullSizeFrame;
  set_timer(kStartTimer, world().random.choose(kWaitChoices));
}

// Straight at the target at full speed; the last step may carry it past the target, and
// the arrival corner reaches far enough beyond it to catch the coin either way.
void catcoin_bigsmall::fly() {
  const View& v = world().view;
  const double dx = v.right() - kTargetFromRight - x;
  const double dy = v.top() + kTargetFromTop - y;
  const double dist = std::hypot(dx, dy);
  if (dist == 0) return;
  x += dx / dist * kFlightSpeed;
  y += dy / dist * kFlightSpeed;
}

bool catcoin_bigsmall::at_counter() const {
  const View& v = world().view;
  return x > v.right() - kArrivedFromRight && y < v.top() + kArrivedFromTop;
}

// Centred on its position (the sprite's origin is its middle).
void catcoin_bigsmall::on_draw(Draw& d) {
  d.alpha = 1;
  d.sprite(world().sprites.get(kSprFlyingCoin), std::floor(index), x, y);
}

void catcoin_bigsmall::describe(FieldWriter& out) const {
  out.field("index", index);
  out.field("move", move);
}

void scatter_flying_coins(World& w, int count) {
  const View& v = w.view;
  const double half = v.h / 2.0;
  // Heights measured up from the view's bottom edge: below the centre line or above it.
  const std::array<std::array<double, 2>, 2> bands = {{
      {kScatterEdgeInset, half - kScatterCentreClear},
      {half + kScatterCentreClear, v.h - kScatterEdgeInset},
  }};
  for (int i = 0; i < count; ++i) {
    const double x = w.random.random_range(v.left() + kScatterSideInset, v.right() - kScatterSideInset);
    const auto& band = bands[size_t(w.random.irandom(1))];
    const double up = w.random.random_range(band[0], band[1]);
    w.create<catcoin_bigsmall>(x, v.bottom() - up);
  }
}

// --- the counter ---

void coindisplay::on_create() { depth = kCoinDisplayDepth; }

void coindisplay::on_draw(Draw& d) {
  d.alpha = 1;
  draw_coin_counter(d, world(), balance(world()));
}

}  // namespace mc
