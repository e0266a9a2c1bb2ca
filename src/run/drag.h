// The drag rule that every draggable course piece follows: the piece whose touch band holds
// the finger takes the touch and slides sideways at twice the finger's travel.
//
// A piece calls, each frame:
//   normal step   drag_desktop_key (desktop builds' right-arrow key), then drag_step
//   end step      drag_raise_touch
//   on release    drag_release
// `touch` (the global) is raised only at the end of a frame, so every piece whose band
// holds the finger on the first held frame takes that same touch: the two ledges of a row,
// and the coin on it, move as one. Once some piece owns the touch no other can take it
// until the finger is lifted.
#pragma once
#include "core/game.h"

namespace mc {

// The touch's y must lie strictly between the piece's y - above and its y + below.
struct DragBand {
  double above = 0;
  double below = 0;
};

// The band of a ledge row: 222 pixels high, so with rows 224 apart one touch takes at most
// one row, and a touch on the 2-pixel strip between two rows takes nothing.
inline constexpr DragBand kRowBand{111, 111};

// A piece moves twice as far as the finger, in the same direction.
inline constexpr double kDragFactor = 2;

struct DragFields {
  double piece_x = 0;       // the piece's x when it last took the touch
  double touch_startx = 0;  // the touch's x at that moment
  double touch_x = 0;       // the touch's current x
  double movement = 0;      // the piece's displacement from piece_x
  int touch_obj = 0;        // 1 while this piece owns the touch
};

// The fields of a piece created at x.
void drag_init(DragFields& d, double x);
void describe_drag(const DragFields& d, FieldWriter& out);

// Takes the touch when no piece owns it, it is held, `may_take` holds (the piece's own
// condition, usually "the cat exists") and its y lies inside `band` around piece_y.
// `anchor_x` is recorded as piece_x: the piece's x, or x + motion for a drifting piece.
void drag_take(World& w, const Globals& g, DragFields& d, double piece_y, DragBand band,
               double anchor_x, bool may_take);
// While the piece owns the touch: touch_x and movement follow the finger.
void drag_follow(World& w, DragFields& d);
// Where the piece stands: piece_x - movement - motion (motion is a drifting piece's drift
// so far). Placed every frame, owner or not, so a row let go stays where it was left.
inline double drag_placed_x(const DragFields& d, double motion = 0) {
  return d.piece_x - d.movement - motion;
}

// The whole normal-step rule for a piece: take, follow, place (piece.x is set).
void drag_step(Instance& piece, const Globals& g, DragFields& d, bool may_take,
               DragBand band = kRowBand, double motion = 0);

// End of frame: a piece that owns the touch raises `touch`.
void drag_raise_touch(const DragFields& d, Globals& g);
// The touch was released anywhere: nobody owns it any more.
void drag_release(DragFields& d, Globals& g);

// Base of a draggable course piece: its drag fields and the end-of-frame and release halves
// of the rule, which every draggable piece shares. The kind runs drag_step itself, in its
// normal step, with its own band and conditions. (In a class template deriving from it,
// `using draggable<T>::drag;` brings the fields into scope.)
template <class T>
class draggable : public GameObject<T> {
 public:
  void on_end_step() override { drag_raise_touch(drag, this->globals()); }
  void on_touch_released() override { drag_release(drag, this->globals()); }

  DragFields drag;
};

// Desktop test key: while the right-arrow key is held, the piece follows the pointer at
// factor 1. The first piece handled while `touch` is 0 records a fresh start and raises
// `touch`; the others move by the pointer's offset from what they last recorded.
// Coins do not call it. A drifting piece passes its drift: the start is recorded at
// x + motion, as a touch's is, so the drift goes on under the key.
void drag_desktop_key(Instance& piece, Globals& g, DragFields& d, double motion = 0);

}  // namespace mc
