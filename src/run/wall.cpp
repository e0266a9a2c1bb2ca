#include "run/wall.h"

#include "platform/draw.h"
#include "run/player.h"

namespace mc {

namespace {

// --- the coin: on the gap side, 245 to 385 pixels from the ledge's x ---
constexpr std::array<double, 7> kRightLedgeCoinShift = {15, 0, -25, -50, -75, -100, -125};
constexpr std::array<double, 7> kLeftLedgeCoinShift = {-15, 0, 25, 50, 75, 100, 125};
// One ledge in nine carries a coin (one in two for the lucky cat).
constexpr int kCoinDraw = 8;

}  // namespace

void wall::on_create() {
  depth = kDepth;
  groups = group_wall | group_scrolled;
  set_ledge_mask(*this, world().sprites.get(kSprGround));
  drag_init(drag, x);
  maybe_lay_coin();
  look.choose(world().random);
}

void wall::maybe_lay_coin() {
  lay_ledge_coin(world(), x, y, kCoinDraw, {kRightLedgeCoinShift, kLeftLedgeCoinShift});
}

void wall::on_step() {
  World& w = world();
  Globals& g = globals();
  look.advance();
  drag_desktop_key(*this, g, drag);
  // Ledges can be dragged, and go, only between the first touch and the cat's removal.
  if (g.paused != 0 || !w.exists<player>()) return;
  drag_step(*this, g, drag, true);
  if (y > w.room_height() + kRemoveBelow) destroy();
}


void wall::on_touch_released() {
  if (globals().paused == 0) drag_release(drag, globals());
}

void wall::on_draw(Draw& d) {
  // The ground's origin puts its left edge at x - 420 and its top at y - 25.
  draw_ledge(d, world().sprites, look, x, y, {kSprGround, 0});
}

void wall::describe(FieldWriter& out) const {
  describe_drag(drag, out);
  look.describe(out);
}

}  // namespace mc
