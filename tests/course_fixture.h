// A play room with a course built by hand: the session is run into room_game, whatever the
// room laid there (cat, generator, rows, coins) is taken away, and the test places its own
// cat and ledges, so nothing depends on the generator's random rows.
#pragma once
#include <gtest/gtest.h>

#include "run/mastercontrol.h"
#include "run/player.h"
#include "run/wall.h"
#include "run/wall_creator.h"
#include "test_support.h"

namespace mc::testing {

struct CourseFixture {
  static constexpr long long kEntryLimit = 600;  // frames allowed for start-up

  explicit CourseFixture(int display_w = 540, int display_h = 960) : t("", display_w, display_h) {
    run_into_play_room(s, kEntryLimit);
    EXPECT_EQ(world().room(), "room_game");
    clear_course();
  }

  // Every course piece, the cat and the generator go.
  void clear_course() {
    for (const auto& p : world().instances()) {
      if (p->groups != 0 || p->kind() == &player::kName || p->kind() == &wall_creator::kName) p->destroy();
    }
  }

  // A ledge at (x, y) and a cat at cat_x standing on it, at rest.
  player* cat_on_ledge(double cat_x, double ledge_x, double ledge_y) {
    wall* l = world().create<wall>(ledge_x, ledge_y);
    player* c = world().create<player>(cat_x, 0);
    c->y = standing_y(*l, *c);
    return c;
  }
  // The cat's y when its box's bottom lies on the ledge's top.
  static double standing_y(const wall& l, const player& c) { return l.y + l.mask.t - c.mask.b; }

  // Whether the instance is still there; by id, so a freed one is never read.
  bool alive_by_id(int64_t id) {
    for (const auto& p : world().instances()) {
      if (p->id() == id) return p->alive();
    }
    return false;
  }

  void step(long long n = 1) { s.run_until(s.frame() + n); }
  void push(InputEvent::Type type, double x, double y) { world().input.push({type, x, y}); }

  World& world() { return s.world(); }
  Globals& g() { return s.game().g; }

  Session t;
  HeadlessSession& s = t.s;
};

}  // namespace mc::testing
