/*
 * Runs the game without a window, frame by frame, and reports what happened. Before a frame runs,
 * its script commands are applied and then the autopilot or the bot queues touches, so all input
 * is in place when the app steps. A watcher reads the world after the frame to tell when a run
 * starts, climbs, ends or gets stuck, and chosen frames are dumped as a PNG and a JSON picture of
 * the state. The command-line entry point ties these together and turns the outcome into an exit
 * code.
 */
#include "app/headless_run.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/json.h"
#include "results/score_display.h"
#include "run/mastercontrol.h"
#include "run/player.h"

namespace mc {

namespace {

// Lets globals and instances describe themselves straight into the JSON. Both methods write a key
// and its value, so the caller must have an object open, and the writer must outlive this adapter.
class JsonFields : public FieldWriter {
 public:
  explicit JsonFields(JsonWriter& j) : j_(j) {}
  void number(std::string_view name, double v) override {
    j_.key(name);
    j_.number(v);
  }
  void text(std::string_view name, std::string_view v) override {
    j_.key(name);
    j_.string(v);
  }

 private:
  JsonWriter& j_;
};

void write_map(JsonWriter& j, const ValueMap& m) {
  j.begin_object();
  for (const auto& [k, v] : m.entries()) {
    // A map value is either a number or a string; any other alternative would make std::get throw.
    j.key(k);
    if (const double* d = std::get_if<double>(&v)) j.number(*d);
    else j.string(std::get<std::string>(v));
  }
  j.end_object();
}

}  // namespace

HeadlessSession::HeadlessSession(const AppConfig& config, std::vector<ScenarioCommand> script)
    : app_(config), script_(std::move(script)) {
  // The hook captures this, so the session must stay at the same address once built. on_present is
  // looked up at call time, which lets the caller set it after construction.
  app_.world.present = [this](const Canvas&) {
    if (on_present) on_present(app_.world.frame());
  };
  // Frame 1's commands set the device as the game finds it at launch (offline, game
  // services on, ...), so they are applied before start-up runs.
  apply_commands_for(1);
  app_.begin();
}

// The cursor moves forwards only, so a command is applied once, and the script must be in frame
// order: a late command holds back those behind it. Comparing with <= also picks up commands
// numbered below the first frame.
void HeadlessSession::apply_commands_for(long long frame) {
  ScenarioTargets targets{app_.world, app_.network, app_.game_services, app_.store, app_.share, app_.message_box};
  while (next_command_ < script_.size() && script_[next_command_].frame <= frame)
    apply_scenario_command(script_[next_command_++], targets);
}

// `last` is an absolute frame number, not a count: from frame 7, run_until(10) runs frames 8, 9
// and 10. Commands are fetched for frame() + 1 because the counter still shows the frame already
// done.
void HeadlessSession::run_until(long long last) {
  while (app_.world.frame() < last) {
    apply_commands_for(app_.world.frame() + 1);
    if (autopilot_on_) autopilot_.plan(app_.world);
    // The bot takes over once the autopilot has gone idle, or plays from the start if there is no
    // autopilot; this keeps two players from moving the one finger.
    if (bot_ && (!autopilot_on_ || autopilot_.idle())) bot_->plan(app_.world);
    app_.run_frame();
    app_.world.audio.advance(app_.world.audio_samples_last_frame(), nullptr);
  }
}

// Returns true on the one call that sees a run end, and false until a new run has ended too. Call
// it after every frame, or a short run or a change of score can be missed.
bool RunWatch::watch(World& w, const Globals& g) {
  const mastercontrol* m = w.find_first<mastercontrol>();
  // A controller with a different id marks a new run, so a restart is noticed even if the previous
  // run was never seen to end.
  if (m && m->id() != controller_) {
    controller_ = m->id();
    ++runs_;
    stars_ = false;
    ended_ = false;
    progress_frame_ = w.frame();
  }
  if (controller_ == 0 || ended_) return false;
  if (const player* cat = w.find_first<player>(); cat && cat->climb_100 == 1) stars_ = true;
  // A run waiting for the player's first touch is not stuck: the player has not begun.
  const bool waiting_for_touch = m && g.paused == 1 && m->ad_pause == 0 && m->show_interstitial == 0;
  // Any change of score counts as progress, a drop to zero at a restart included.
  if (g.climb_count != score_ || waiting_for_touch) progress_frame_ = w.frame();
  score_ = g.climb_count;
  // A switched-off score display counts as well, so the end of a run is still seen while the
  // display is deactivated.
  if (!w.exists<score_display>() && !w.find_switched_off<score_display>()) return false;
  ended_ = true;
  ++ended_runs_;
  if (report_) print(w.frame());
  return true;
}

// Reports the run still under way when the frames run out, with ended 0; a run that ended was
// already printed by watch.
void RunWatch::finish(long long frame) const {
  if (report_ && controller_ != 0 && !ended_) print(frame);
}

// With the last progress at frame 1000, frame 1600 gives 600. Before the first run and between
// runs it gives 0, so time spent on the game-over screen is not taken for a stuck run.
long long RunWatch::frames_without_progress(long long frame) const {
  return controller_ == 0 || ended_ ? 0 : frame - progress_frame_;
}

void RunWatch::print_stuck(long long frame) const {
  std::printf("stuck: run %lld score %.0f has neither climbed nor ended since frame %lld (frame %lld)\n",
              runs_, score_, progress_frame_, frame);
  std::fflush(stdout);
}

void RunWatch::print(long long frame) const {
  std::printf("run %lld score %.0f stars %d ended %d frame %lld\n", runs_, score_, stars_ ? 1 : 0,
              ended_ ? 1 : 0, frame);
  std::fflush(stdout);  // a watcher (the soak script) reads each line as it comes
}

std::string HeadlessSession::state_json() { return dump_state_json(app_); }

std::string dump_state_json(App& app) {
  World& w = app.world;
  Game& g = *app.game;
  JsonWriter j;
  JsonFields fields(j);
  j.begin_object();
  j.key("frame");
  j.number(double(w.frame()));
  j.key("room");
  j.string(w.room());
  j.key("view");
  j.begin_object();
  j.key("x"); j.number(w.view.x);
  j.key("y"); j.number(w.view.y);
  j.key("w"); j.number(w.view.w);
  j.key("h"); j.number(w.view.h);
  j.end_object();
  j.key("display");
  j.begin_object();
  j.key("w"); j.number(w.display_w);
  j.key("h"); j.number(w.display_h);
  j.end_object();
  j.key("frame_rate");
  j.number(w.frame_rate());
  j.key("globals");
  j.begin_object();
  describe_globals(g.g, fields);
  j.end_object();
  j.key("maps");
  j.begin_object();
  j.key("dataMap"); write_map(j, g.save.dataMap);
  j.key("achMap"); write_map(j, g.save.achMap);
  j.key("purchaseMap"); write_map(j, g.save.purchaseMap);
  j.key("purchaseMapR"); write_map(j, g.save.purchaseMapR);
  j.end_object();
  j.key("instances");
  j.begin_array();
  for (const auto& p : w.instances()) {
    // Dead instances still in the list are left out, while inactive ones are kept and marked as
    // such.
    if (!p->alive()) continue;
    j.begin_object();
    j.key("object"); j.string(p->object_name());
    j.key("x"); j.number(p->x);
    j.key("y"); j.number(p->y);
    j.key("active"); j.boolean(p->active());
    j.key("fields");
    j.begin_object();
    p->describe(fields);
    j.end_object();
    j.end_object();
  }
  j.end_array();
  j.key("sounds_playing");
  j.begin_array();
  for (const std::string& s : w.audio.playing_names()) j.string(s);
  j.end_array();
  j.key("master_volume");
  j.number(w.audio.master());
  j.key("log");
  j.begin_array();
  for (const std::string& line : w.log.take()) j.string(line);
  j.end_array();
  j.end_object();
  return j.str() + "\n";
}

namespace {

// The frames are over; what is still unsent goes out now, while the wait lasts.
void finish_posting(OnlineServices& online, double wait_s) {
  // The steady clock keeps the deadline unaffected by changes to the system time. The loop stops
  // early once nothing is left to send, and a wait of 0 sends nothing further.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait_s);
  while (!online.idle() && std::chrono::steady_clock::now() < until) {
    online.tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::fprintf(stderr, online.idle() ? "online: everything sent\n" : "online: some runs are still unsent (kept for later)\n");
}

}  // namespace

int run_headless(HeadlessOptions options) {
  std::vector<ScenarioCommand> script;
  if (!options.script_path.empty()) {
    std::string text;
    if (std::string error = read_script_file(options.script_path, text); !error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    ScenarioParse parsed = parse_scenario(text);
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return 2;
    }
    script = std::move(parsed.commands);
  }
  if (!options.dump_at.empty()) {
    std::error_code ec;
    // The error is not checked here: if the folder is unusable, writing the first dump fails and
    // clears `ok`, which gives exit code 1 at the end.
    std::filesystem::create_directories(options.dump_dir, ec);
  }
  HeadlessSession session(options.app, std::move(script));
  session.set_drawing(!options.no_draw);
  session.set_autopilot(options.autopilot);
  session.set_autopilot_give_up(options.autopilot_give_up);
  session.set_autopilot_idle_at(options.autopilot_idle_at);
  if (options.bot) session.set_bot(*options.bot, options.app.seed);
  if (options.http) session.app().go_online(*options.http, options.server);
  bool ok = true;
  session.on_present = [&](long long f) {
    if (!options.dump_at.count(f)) return;
    const std::string base = options.dump_dir + "/frame-" + std::to_string(f);
    if (!session.world().frame_image().save_png(base + ".png")) ok = false;
    std::ofstream out(base + ".json", std::ios::binary);
    out << session.state_json();
    if (!out) ok = false;
  };
  RunWatch runs(options.report_runs);
  // Any of these options needs the world inspected after every frame, so the session is then
  // stepped one frame at a time.
  const bool follow_runs = options.report_runs || options.stop_after_runs > 0 || options.stuck_frames > 0;
  bool stuck = false;
  bool idle_told = false;
  if (!follow_runs) {
    session.run_until(options.frames);
  } else {
    while (session.frame() < options.frames) {
      session.run_until(session.frame() + 1);
      if (!idle_told && session.autopilot().idle()) {
        idle_told = true;
        std::printf("autopilot: idle from frame %lld, score %.0f\n", session.frame(),
                    session.game().g.climb_count);
      }
      // The stuck test applies to frames on which no run ended, the stop-after count to those on
      // which one did.
      if (!runs.watch(session.world(), session.game().g)) {
        if (options.stuck_frames <= 0 || runs.frames_without_progress(session.frame()) < options.stuck_frames)
          continue;
        runs.print_stuck(session.frame());
        stuck = true;
        break;
      }
      if (options.stop_after_runs > 0 && runs.ended_runs() >= options.stop_after_runs) break;
    }
  }
  runs.finish(session.frame());
  std::fflush(stdout);
  if (OnlineServices* online = session.app().online()) finish_posting(*online, options.server_wait_s);
  // The first failure found decides the exit code: dumps that could not be written, then saving
  // being off, then a stuck run.
  if (!ok) {
    std::fprintf(stderr, "dump: could not write into %s\n", options.dump_dir.c_str());
    return 1;
  }
  if (session.game().save.saving_off()) {
    std::fprintf(stderr, "save: another instance holds the save folder %s; nothing was saved\n",
                 session.game().save.folder().c_str());
    return kExitSavingOff;
  }
  return stuck ? kExitStuck : 0;
}

}  // namespace mc
