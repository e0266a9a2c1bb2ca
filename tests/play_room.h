// The play room as the room lays it (controller, starting course, generator), with the
// generator's row laying at a chosen score and counts of the pieces on the course.
#pragma once
#include <algorithm>

#include "results/score_display.h"
#include "run/mastercontrol.h"
#include "run/player.h"
#include "run/wall_creator.h"
#include "test_support.h"

namespace mc::testing {

// The play room as the room lays it: controller, starting course, generator.
struct PlayRoom {
  // `ops` (it must outlive the room) stands under the saves when given.
  explicit PlayRoom(int display_w = 540, int display_h = 960, const std::string& script = "",
                    FileOps* ops = nullptr)
      : t(script, display_w, display_h, ops) {
    run_into_play_room(s);
    gen = world().find_first<wall_creator>();
    cat = world().find_first<player>();
  }
  World& world() { return s.world(); }
  Globals& g() { return s.game().g; }
  void step(long long n = 1) { s.run_until(s.frame() + n); }
  void push(InputEvent::Type type, double x, double y) { world().input.push({type, x, y}); }

  // Lays one row as the generator does when a marker has asked, at this score.
  void lay_at(double score) {
    g().climb_count = score;
    gen->lay_row();
  }
  template <class T>
  int count() {
    int n = 0;
    world().for_each<T>([&](T&) { ++n; });
    return n;
  }
  // Ends the run as the cat would, with this score and coin counter: the game-over screen.
  score_display& game_over(double score, double coins = 20) {
    g().climb_count = score;
    world().find_first<mastercontrol>()->coins_value = coins;
    return *world().create<score_display>(0, 0);
  }
  // A finger down and up at view position (x, y), one frame each.
  void tap(double x, double y) { testing::tap(s, x, y); }
  // The highest row's height: the smallest y of any gap marker.
  double highest_marker_y() {
    double top = 1e9;
    world().for_each_in(group_marker, [&](Instance& m) { top = std::min(top, m.y); });
    return top;
  }

  Session t;
  HeadlessSession& s = t.s;
  wall_creator* gen = nullptr;
  player* cat = nullptr;
};

// Opens screen T over the game-over screen standing in the room (switched on, else off), as
// its button would; null when none stands.
template <class T>
T* open_on_game_over(World& w) {
  score_display* below = w.find_first<score_display>();
  if (!below) below = w.find_switched_off<score_display>();
  return below ? open_over<T>(*below) : nullptr;
}

}  // namespace mc::testing
