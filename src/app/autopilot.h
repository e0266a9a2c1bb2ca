// The autopilot: a player of the game, not part of it. Before every frame it looks at the
// pieces as a player reads the screen (the cat, the solid pieces and their boxes, how they
// drift, the game-over screen) and answers with touches only; it never changes game state
// itself. It serves as demo mode (--autopilot), as the driver of end-to-end tests and soak
// runs, and as the benchmarks' workload.
//
// How it plays: it foresees the cat's next two bounces (where it will come down, which
// pieces it will rise or fall past) and, for every set of solid pieces that one touch would
// move, works out the sideways shifts that keep each piece the cat passes out of its box
// and put one under it where it comes down, with the pieces' drift and sink carried
// forward. Of the sets that need a shift, it drags the one the cat meets first. Ledge and
// cloud rows, logs, the tree, the drifting space rows and the stars phase's rainbow rows
// are all played this way; what differs is only what a touch takes (each piece by the
// band around its own y, the branches with the tree by its whole height) and, in the stars
// phase, that the cat never comes down.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/world.h"

namespace mc {

class player;

class Autopilot {
 public:
  Autopilot();
  ~Autopilot();
  Autopilot(Autopilot&&) noexcept;
  Autopilot& operator=(Autopilot&&) noexcept;

  // Queues the touches for the frame about to run.
  void plan(World& w);

  // Runs started, for reports.
  int runs_started() const { return runs_started_; }

  // Makes the pilot lose on purpose, for soak runs that need game overs: once a run's score
  // reaches `score` times 1, 2, 3 or 4 (in turn, run by run) it lets go of the course and
  // the cat falls. 0 (the default) plays on for ever.
  void set_give_up_at(double score) { give_up_at_ = score; }
  static constexpr int kGiveUpSteps = 4;

  // Makes the pilot stop playing once a run's score reaches `score`: from then on it touches
  // nothing at all, not even the game-over screen (it still starts a waiting run, so with 0
  // that tap is all it does). Unset (the default), it plays on.
  void set_idle_at(std::optional<double> score) { idle_at_ = score; }
  // It has stopped playing for good (the score of set_idle_at was reached).
  bool idle() const { return gone_idle_; }

 private:
  // A drag in three frames: finger down in the pieces' band, moved by half the wanted
  // shift (pieces move twice as far as the finger), lifted.
  struct Drag {
    double x = 0, y = 0;  // view coordinates of the finger
    double shift = 0;     // room pixels the pieces must move
    int step = 0;
  };
  // What the pilot remembers of a piece from the frame before, to see it drift or sink.
  struct Track {
    int64_t id = 0;  // the instance's
    double x = 0, y = 0;
    double vx = 0, vy = 0;  // pixels a frame; vy on top of the scrolls
    int64_t frame = 0;
  };
  void plan_run(World& w, player* cat);
  void watch_motion(World& w);
  // The track of instance `id`, searched from `cursor` on: the world keeps its instances
  // in creation order, and ids rise with creation, so a walk over them moves the cursor
  // forwards only.
  Track* seek(size_t& cursor, int64_t id);
  void start_drag(World& w, double finger_y, double shift);
  void plan_game_over(World& w);
  void tap(World& w, double view_x, double view_y);
  void release(World& w);
  bool giving_up(const World& w) const;

  std::optional<Drag> drag_;
  bool finger_down_ = false;
  int wait_ = 0;  // frames to let pass before the next action
  bool run_counted_ = false;
  int runs_started_ = 0;
  std::vector<Track> tracks_;  // sorted by instance id
  std::vector<std::pair<Instance*, size_t>> seen_;  // this frame's pieces and their tracks
  int64_t moved_on_frame_ = -1;                // the frame whose touch_move shifted pieces
  int idle_ = 0;          // frames before the course is looked at again
  double last_vsp_ = 0;   // the cat's speed a frame ago, to see it bounce
  double give_up_at_ = 0;
  std::optional<double> idle_at_;
  bool gone_idle_ = false;
  // The planning's working buffers, kept from frame to frame so that planning allocates
  // nothing once they have grown to the course's size.
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace mc
