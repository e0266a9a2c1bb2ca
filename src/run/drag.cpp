/*
 * Places a course piece by recomputing its x from a recorded start, not by adding up steps. A take
 * records that start, a follow derives movement from it, and placing subtracts movement and drift.
 * The follow must come before placing, because a take leaves the previous drag's movement
 * standing.
 */
#include "run/drag.h"

namespace mc {

void drag_init(DragFields& d, double x) {
  d = DragFields{};
  d.piece_x = x;
}

void describe_drag(const DragFields& d, FieldWriter& out) {
  out.field("piece_x", d.piece_x);
  out.field("touch_startx", d.touch_startx);
  out.field("touch_x", d.touch_x);
  out.field("movement", d.movement);
  out.field("touch_obj", d.touch_obj);
}

void drag_take(World& w, const Globals& g, DragFields& d, double piece_y, DragBand band,
               double anchor_x, bool may_take) {
  if (g.touch != 0 || !w.input.touch_held() || !may_take) return;
  const double ty = w.touch_y();
  if (!(ty > piece_y - band.above && ty < piece_y + band.below)) return;
  d.piece_x = anchor_x;
  d.touch_startx = w.touch_x();
  d.touch_obj = 1;
}

void drag_follow(World& w, DragFields& d) {
  if (d.touch_obj != 1) return;
  d.touch_x = w.touch_x();
  // Start minus current, since drag_placed_x subtracts it: from piece_x 100, a finger going 50 to
  // 60 gives -20, so x 120.
  d.movement = (d.touch_startx - d.touch_x) * kDragFactor;
}

void drag_step(Instance& piece, const Globals& g, DragFields& d, bool may_take, DragBand band,
               double motion) {
  World& w = piece.world();
  // Adding motion cancels its later subtraction, so a drifting piece does not jump when taken.
  drag_take(w, g, d, piece.y, band, piece.x + motion, may_take);
  drag_follow(w, d);
  piece.x = drag_placed_x(d, motion);
}

void drag_raise_touch(const DragFields& d, Globals& g) {
  if (d.touch_obj == 1) g.touch = 1;
}

void drag_release(DragFields& d, Globals& g) {
  g.touch = 0;
  // piece_x and movement are kept, as drag_step still places the piece from them.
  d.touch_obj = 0;
}

void drag_desktop_key(Instance& piece, Globals& g, DragFields& d, double motion) {
  World& w = piece.world();
  if (!w.input.key_held(Key::right)) return;
  if (g.touch == 0) {
    d.piece_x = piece.x + motion;
    d.touch_startx = w.touch_x();
    // Raised at once, so drag_take refuses the pointer in the drag_step that follows.
    g.touch = 1;
  }
  d.movement = d.touch_startx - w.touch_x();
  piece.x = drag_placed_x(d, motion);
}

}  // namespace mc
