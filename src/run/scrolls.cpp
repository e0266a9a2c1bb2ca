/*
 * Each scroll object shifts the course a little every step, counts its own steps and destroys
 * itself when they run out.
 */
#include "run/scrolls.h"

#include "run/background.h"
#include "run/player.h"

namespace mc {

void scroll_course(World& w, double dy) {
  w.for_each_in(kScrolledGroups, [dy](Instance& i) { i.y += dy; });
}

void scroll_120::on_step() {
  // The course and the background's parallax in one walk over the room.
  world().for_each_visible([](Instance& i) {
    if (i.groups & kScrolledGroups) i.y += kStep;
    // The kind check must come first, as it alone makes the cast valid.
    if (i.kind() == &background::kName) static_cast<background&>(i).yvar += kBackgroundStep;
  });
  if (--moves_left <= 0) destroy();
}

void scroll_120::describe(FieldWriter& out) const { out.field("moves_left", moves_left); }

void scroll_stars::on_step() {
  World& w = world();
  // Looked up afresh each step; without a cat nothing moves, yet the frames still run down.
  const player* cat = w.find_first<player>();
  if (cat && cat->y < kCatCeiling) scroll_course(w, kStep);
  if (--frames_left <= 0) destroy();
}

void scroll_stars::describe(FieldWriter& out) const { out.field("frames_left", frames_left); }

}  // namespace mc
