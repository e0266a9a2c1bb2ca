// Follows the runs of a game as it is played and writes each one that reaches its game-over
// screen as a run record (app/run_record.h). App calls it around every frame, so the
// window, the browser and the headless runner all record alike; it only reads the game.
#pragma once
#include <cstdint>
#include <optional>

#include "core/game.h"
#include "app/run_record.h"

namespace mc {

class RunRecorder {
 public:
  // Before a frame runs: the input it will see (and the display it will fit).
  void before_frame(const World& w);
  // After it ran: a run that ended in it comes back as its record.
  std::optional<RunRecord> after_frame(World& w, const Game& g);

 private:
  void begin_run(World& w, int64_t controller);
  int64_t run_frame(const World& w) const { return w.frame() - first_frame_ + 1; }

  int64_t controller_ = 0;  // the run controller of the last run seen (0: none yet)
  bool recording_ = false;  // its run is still going and being recorded
  int64_t first_frame_ = 0;
  double coins_at_start_ = 0;
  int shown_w_ = 0, shown_h_ = 0;  // the display the record's events last named
  double touch_x_ = 0, touch_y_ = 0;
  RunRecord record_;
};

}  // namespace mc
