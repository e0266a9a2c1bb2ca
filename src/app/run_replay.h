// Plays a run record (app/run_record.h) again with the game's own core: a play room entered
// afresh from the record alone, the recorded input fed in frame by frame, no drawing unless
// asked for. The leaderboard service verifies claims with it; the headless runner's
// --replay-run plays a record the same way.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/run_record.h"
#include "platform/memory_file_ops.h"

namespace mc {

struct ReplayOutcome {
  std::string refused;     // why the record could not be played ("" when it was)
  bool game_over = false;  // the game-over screen appeared, at `frames`
  int64_t frames = 0;      // the run's frames played
  int64_t score = 0;       // the score and the coins picked up when it stopped
  int64_t coins = 0;
  bool test_keys = false;  // a test key was held or pressed in some frame
  uint64_t digest = 0;     // every instance's kind, place and state word at the last frame
};

class RunReplayer {
 public:
  // `scratch` is a folder of the replayer's own for the saves the game writes.
  RunReplayer(const std::string& assets_dir, const std::filesystem::path& scratch);
  ~RunReplayer();

  // Plays the record from the run's first frame until its game-over screen, or to the
  // record's last frame. With `drawing` every frame is drawn (frame_image() shows the last).
  ReplayOutcome replay(const RunRecord& r, bool drawing = false);

  // The same, a frame at a time (a watcher plays it at its own pace): begin() enters the run's
  // room and gives false when the record cannot be played (outcome().refused says why);
  // step() plays the next frame and gives false once the run is over (its game over, the
  // record's last frame, or a refusal).
  bool begin(const RunRecord& r, bool drawing = false);
  bool step();
  const ReplayOutcome& outcome() const { return outcome_; }

  // What a watcher sees after the run: once step() has ended on the game over, the game goes
  // on with the finger lifted and nothing touched until the game-over screen stands (the
  // death flash gone, the cat out of sight, the screen slid in), or for kMostFramesAfter
  // frames at most. play_on() plays one such frame and gives false once it stands; the
  // run's outcome stays that of its game over (the service verifies only that).
  static constexpr int64_t kMostFramesAfter = 600;
  bool play_on();
  int64_t frames_after() const { return after_; }
  // Where the recorded finger is after the last frame, in view coordinates; false when up.
  bool touch(double& x, double& y) const;
  App& app() { return *app_; }

 private:
  bool start(bool drawing);  // plays *record_
  void finish_outcome();
  std::unique_ptr<MemoryFileOps> saves_;  // under the App's saves: made first, gone last
  std::unique_ptr<App> app_;
  const RunRecord* record_ = nullptr;
  RunRecord owned_;  // the record a frame-at-a-time replay plays
  ReplayOutcome outcome_;
  size_t next_event_ = 0;
  int64_t frame_ = 0;
  int64_t after_ = 0;  // frames played on after the game over
  double coins_at_start_ = 0;
  bool playing_ = false;
};

// Why the record's claims do not stand against its replay; "" when they do.
std::string verification_refusal(const RunRecord& r, const ReplayOutcome& o);

// The digest ReplayOutcome keeps, of the world as it is now.
uint64_t world_digest(const World& w);

}  // namespace mc
