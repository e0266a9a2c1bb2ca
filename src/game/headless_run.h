// The scenario runner: the game without window or audio device, driven by a script, with
// dumps of chosen frames (frame-F.png and frame-F.json). See docs/SCENARIOS.md.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "game/app.h"
#include "game/autopilot.h"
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
  // One line on stdout for every run as it ends, and for the run still going at the end.
  bool report_runs = false;
  // Stops once this many runs have ended (0: runs all the frames).
  long long stop_after_runs = 0;
};

// Runs a whole headless game; returns the process exit code (2 for a bad script).
// The exit status of a run that saved nothing because another instance holds the save folder.
inline constexpr int kExitSavingOff = 3;

int run_headless(HeadlessOptions options);

}  // namespace mc
