// The autopilot: a player of the game, not part of it. Before every frame it looks at the
// pieces as a player reads the screen (positions of the cat, the rows and the game-over
// screen) and answers with touches only; it never changes game state itself. It serves as
// demo mode (--autopilot), as the driver of end-to-end tests and soak runs, and as the
// benchmarks' workload.
#pragma once
#include <optional>

#include "platform/world.h"

namespace mc {

class Autopilot {
 public:
  // Queues the touches for the frame about to run.
  void plan(World& w);

  // Runs started and gaps aimed at, for reports.
  int runs_started() const { return runs_started_; }

 private:
  // A drag in three frames: finger down on the row, moved by half the wanted shift (rows
  // move twice as far as the finger), lifted.
  struct Drag {
    double x = 0, y = 0;  // view coordinates of the finger
    double shift = 0;     // room pixels the row must move
    int step = 0;
  };
  struct Row {
    double left, right;  // x of the two ledges
    double gap_centre() const;
    double gap_half() const;
  };
  void plan_run(World& w);
  void start_drag(World& w, double row_y, double shift);
  void plan_game_over(World& w);
  void tap(World& w, double view_x, double view_y);
  void release(World& w);

  std::optional<Drag> drag_;
  bool finger_down_ = false;
  int wait_ = 0;          // frames to let pass before the next action
  bool run_counted_ = false;
  int runs_started_ = 0;
};

}  // namespace mc
