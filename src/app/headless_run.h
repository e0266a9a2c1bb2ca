// The scenario runner: the game without window or audio device, driven by a script, with
// dumps of chosen frames (frame-F.png and frame-F.json). See docs/SCENARIOS.md.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/bots.h"
#include "platform/scenario.h"

namespace mc {

// Runs the game frame by frame, applying script commands before the frame they name.
// Tests drive it in-process; the binary's --headless mode wraps it.
class HeadlessSession {
 public:
  HeadlessSession(const AppConfig& config, std::vector<ScenarioCommand> script);

  // Runs frames until frame `last` has run. `on_present` (may be empty) is called in each
  // frame's present phase.
  void run_until(long long last);
  void set_drawing(bool on) { app_.world.drawing = on; }
  // With the autopilot on, it plays the game through touches before every frame.
  void set_autopilot(bool on) { autopilot_on_ = on; }
  // The autopilot loses on purpose from this score on (see Autopilot::set_give_up_at).
  void set_autopilot_give_up(double score) { autopilot_.set_give_up_at(score); }
  // The autopilot stops playing from this score on (see Autopilot::set_idle_at).
  void set_autopilot_idle_at(std::optional<double> score) { autopilot_.set_idle_at(score); }
  // A careless player (bots.h) that plays once the autopilot has gone idle, or from the
  // start when the autopilot is off; its choices come from `seed`.
  void set_bot(BotKind kind, uint64_t seed) { bot_.emplace(kind, seed); }
  const Autopilot& autopilot() const { return autopilot_; }
  // Called in each frame's present phase with the frame number.
  std::function<void(long long)> on_present;

  App& app() { return app_; }
  World& world() { return app_.world; }
  Game& game() { return *app_.game; }
  long long frame() const { return app_.world.frame(); }

  // The state of the game now, as the dumps write it.
  std::string state_json();

 private:
  void apply_commands_for(long long frame);
  App app_;
  std::vector<ScenarioCommand> script_;
  size_t next_command_ = 0;
  Autopilot autopilot_;
  bool autopilot_on_ = false;
  std::optional<SliderBot> bot_;
};

// Follows the runs as a spectator sees them: a run begins with a new run controller and
// ends when its game-over screen appears. It also sees a run that neither climbs nor ends:
// the frames since its score last changed, not counting the wait for its first touch.
class RunWatch {
 public:
  explicit RunWatch(bool report) : report_(report) {}
  // Looks at the frame just run; returns true when a run ended in it (and, when reporting,
  // prints "run N score S stars 0|1 ended 1 frame F").
  bool watch(World& w, const Globals& g);
  // Prints the line of the run still going at the end, if any (when reporting).
  void finish(long long frame) const;
  long long ended_runs() const { return ended_runs_; }
  // Frames the run now going has gone without a change of score (0 once it has ended).
  long long frames_without_progress(long long frame) const;
  // "stuck: run N score S has neither climbed nor ended since frame G (frame F)".
  void print_stuck(long long frame) const;

 private:
  void print(long long frame) const;
  int64_t controller_ = 0;
  long long runs_ = 0, ended_runs_ = 0;
  long long progress_frame_ = 0;  // the last frame in which the run climbed (or began)
  double score_ = 0;
  bool stars_ = false, ended_ = false;
  bool report_;
};

// The state of a game now, as the dumps write it (the log lines in it are taken).
std::string dump_state_json(App& app);

// Where a headless run's clock starts unless told otherwise.
inline constexpr const char* kDefaultHeadlessClock = "2026-01-01T12:00:00";

struct HeadlessOptions {
  AppConfig app;
  long long frames = 0;
  std::string script_path;
  std::set<long long> dump_at;
  std::string dump_dir = ".";
  bool no_draw = false;
  bool autopilot = false;
  // With the autopilot: the score from which it loses on purpose (0: never).
  double autopilot_give_up = 0;
  // With the autopilot: the score from which it touches nothing (unset: it plays on).
  std::optional<double> autopilot_idle_at;
  // A careless player: after the autopilot has gone idle, or alone.
  std::optional<BotKind> bot;
  // Stops the game, saying so, once a run has gone this many frames without a change of
  // score and without ending (not counting the wait for its first touch); 0: never.
  long long stuck_frames = 0;
  // One line on stdout for every run as it ends, and for the run still going at the end.
  bool report_runs = false;
  // Stops once this many runs have ended (0: runs all the frames).
  long long stop_after_runs = 0;
  // Set: plays online with the leaderboard service at `server` through this client, and
  // after the last frame goes on posting for up to `server_wait_s` seconds until nothing
  // is left to send.
  HttpClient* http = nullptr;
  std::string server;
  double server_wait_s = 10;
};

// Runs a whole headless game; returns the process exit code (2 for a bad script).
// The exit status of a run that saved nothing because another instance holds the save folder.
inline constexpr int kExitSavingOff = 3;
// The exit status of a game stopped because a run went on too long without a change of
// score or an end (HeadlessOptions::stuck_frames).
inline constexpr int kExitStuck = 4;

int run_headless(HeadlessOptions options);

}  // namespace mc
