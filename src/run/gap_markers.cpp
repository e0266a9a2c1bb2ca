#include "run/gap_markers.h"

#include "run/player.h"
#include "run/row_request.h"
#include "run/scrolls.h"

namespace mc {

namespace {

void become_marker(Instance& m) {
  const View& v = m.world().view;
  m.groups = group_marker | group_scrolled;
  m.wants_collision = true;
  m.has_mask = true;
  m.mask = {v.left() - m.x, -kMarkerHalfHeight, v.right() - m.x, kMarkerHalfHeight};
}

// The course scrolls one row and a new row is asked for; the marker goes.
void pass(Instance& m) {
  World& w = m.world();
  w.create<scroll_120>(0, 0);
  request_new_row(w);
  m.destroy();
}

}  // namespace

void wall_pass::on_create() { become_marker(*this); }

void wall_pass::on_collision(Instance& cat) {
  if (globals().paused != 0 || static_cast<player&>(cat).death != 0) return;
  globals().climb_count += 1;
  pass(*this);
}

void wall_pass_2::on_create() { become_marker(*this); }

void wall_pass_2::on_collision(Instance&) {
  if (globals().paused != 0) return;
  pass(*this);
}

}  // namespace mc
