// Meow Climb's entry point: parses the flags, then runs the game in a window or headless.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/headless_run.h"
#include "app/replay_file.h"
#ifdef MC_HAVE_HTTP
#include "platform/net/http_worker.h"
#endif
#include "app/session_recorder.h"
#include "app/shell.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/share_chooser.h"

namespace {

using namespace mc;

// Set during static initialisation, before main runs, so the times from ms_since_start include
// reading the flags and opening the window. A steady clock keeps them right when the system time
// is changed.
const auto g_process_start = std::chrono::steady_clock::now();

// A raw string, printed as it stands by --help. A new option needs its lines here as well as an
// entry in main's kValued or kSwitches. Defaults named in the text are set elsewhere and must be
// kept in step: the display in Flags, the seed in kDefaultSeed, the clock in
// kDefaultHeadlessClock.
constexpr const char* kUsage = R"(Meow Climb

usage: meowclimb [options]                      play in a window
       meowclimb --headless --frames N [options] run without window or sound

options:
  --help                 this text
  --headless             run without window or audio device (the scenario runner)
  --display WxH          display size in pixels (headless; default 540x960)
  --frames N             frames to run (headless)
  --seed S               random seed (headless: default 1; window with --record: a
                         fresh one, written into the recording)
  --save-dir DIR         save folder (window: the per-user app data folder;
                         headless: a fresh temporary folder removed at exit)
  --clock YYYY-MM-DDTHH:MM:SS
                         start time of the game's clock (headless; default
                         2026-01-01T12:00:00); it advances by one frame per frame
  --script FILE          scenario script (headless), see docs/SCENARIOS.md
  --dump-at F1,F2,...    frames to dump as DIR/frame-F.png and DIR/frame-F.json
  --dump-dir DIR         where dumps go (default .)
  --no-draw              skip drawing (headless benchmarks)
  --report-runs          headless: print a line for every run as it ends (and for
                         the one still going at the end): run, score, stars phase
  --stop-after-runs N    headless: stop once N runs have ended
  --record FILE          window: write the game played as a scenario script that
                         replays it exactly (seed, clock, display, resizes, input),
                         and the saves it starts from into FILE.saves
  --assets DIR           assets folder (default: assets beside the binary)
  --ios                  take the iOS paths of the game (default: Android)
  --autopilot            let the game play itself (window or headless); a recording
                         made with it replays with --autopilot too
  --test-keys            window: the desktop's test keys work: hold Space to run the
                         score and the coins up, Up adds a point, hold Right to slide
                         every row with the pointer (off without it; the headless
                         runner's scripts can always press them)
  --renderer R           window: auto (default), gpu or software; auto takes the GPU
                         unless its GL driver rasterises in software (llvmpipe,
                         softpipe, swrast), where SDL's software renderer is cheaper
  --autopilot-give-up S  headless, with --autopilot: lose on purpose once a run's score
                         reaches S, 2S, 3S or 4S (in turn, run by run), so that runs end
                         in game overs (soak runs)
  --lesson               headless: offer a new player the first-run lesson, as the
                         window and the web page always do (without it a headless run
                         plays as if the lesson were done)
  --autopilot-idle-at S  headless, with --autopilot: play until the score reaches S, then
                         touch nothing at all (0: only the tap that starts the run)
  --bot NAME             headless: a careless player, once the autopilot has gone idle or
                         from the start: random (slides rows at random) or one-row (slides
                         only the row the cat comes down on)
  --server URL           play online with the leaderboard service at URL (window or
                         headless), e.g. http://127.0.0.1:8470 from scripts/server.sh;
                         headless, it goes on posting up to 10 s after the last frame
  --server-wait SECONDS  headless, with --server: how long it goes on posting after the
                         last frame (default 10; 0: not at all, what is left waits)
  --replay-run FILE      play a run record (as the leaderboard service keeps it) headless,
                         drawing, on to its standing game-over screen, and print how it
                         ended and that last frame's CRC-32; the last frame goes to
                         DIR/replay-final.png (--dump-dir)
  --stuck-after SECONDS  headless: stop with exit status 4 once a run has gone this long
                         (at 60 frames a second) without a point and without ending
)";

constexpr long long kDefaultSeed = 1;
// A recording keeps the saves the game started from beside it, in FILE + this.
constexpr const char* kSavesSuffix = ".saves";

// The command line as typed. Numbers stay text until the code that uses them checks them. An empty
// string means the option was not given, which stays unambiguous because main refuses empty
// values. The fields with a default here (display, dump_dir, renderer) cannot tell a typed default
// from an absent option.
struct Flags {
  bool help = false, headless = false, no_draw = false, ios = false, autopilot = false,
       report_runs = false, lesson = false, test_keys = false;
  std::string display = "540x960", frames, seed, save_dir, clock, script, dump_at,
              dump_dir = ".", record, assets, stop_after_runs, autopilot_give_up,
              autopilot_idle_at, bot, stuck_after, renderer = "auto", server, server_wait, replay_run;
};

// Gives the exit status, so a caller can report and leave in one return statement. It also serves
// failures that are not about the flags themselves, such as a recording file that cannot be
// opened.
int usage_error(const std::string& what) {
  std::fprintf(stderr, "meowclimb: %s (see --help)\n", what.c_str());
  return 2;
}

// The client of --server (none without it); an empty `error` unless the address is refused.
std::unique_ptr<HttpClient> server_client(const std::string& url, std::string& error) {
  if (url.empty()) return nullptr;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    error = "--server wants an address like http://127.0.0.1:8470, not '" + url + "'";
    return nullptr;
  }
#ifdef MC_HAVE_HTTP
  return std::make_unique<HttpWorker>(url);
#else
  // A well-formed address is an error too in a build without the client, rather than a game that
  // quietly plays offline.
  error = "--server: this build has no HTTP client (install cpp-httplib: scripts/server_deps.sh)";
  return nullptr;
#endif
}

// Accepts the text only when from_chars uses it up to the end: "12" passes, while "12x", " 12",
// "+12", an empty text and a number too large for long long fail. A minus sign is read, so callers
// that need a lower bound check it themselves.
bool parse_whole(std::string_view s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string exe_dir() {
  std::error_code ec;
  // The link names the running binary, whatever folder the game was started from. When it cannot
  // be read, the current folder stands in.
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

// A fresh private folder under the system's temporary folder.
std::string make_temp_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "meowclimb-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X, so it needs a writable buffer that ends in a
  // null. It also creates the folder, open to its owner alone; the empty string returned otherwise
  // tells the caller that this failed.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// Why the game could not keep its saves in `dir` (made if missing), or "" when it can.
std::string save_folder_problem(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return ec.message();
  if (!std::filesystem::is_directory(dir, ec)) return "not a folder";
  // Making files in a folder takes both the write and the search permission. errno is read at
  // once, before another call can change it.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

// A seed from the real clock, for a recorded game that names none; kept short so that the
// replay command stays easy to read and type.
uint64_t fresh_seed() {
  // Keeps the seed within 0 to 999999999, nine digits at most, which also fits the signed number
  // --seed is parsed into on replay.
  constexpr uint64_t kFreshSeedRange = 1'000'000'000;
  return (uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
          uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())) %
         kFreshSeedRange;
}

long long ms_since_start() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               g_process_start)
      .count();
}

int run_window(const Flags& f, AppConfig config) {
  RendererChoice renderer;
  if (!parse_renderer_choice(f.renderer, renderer))
    return usage_error("--renderer wants auto, gpu or software, not '" + f.renderer + "'");
  // Without --save-dir, the window falls back on the per-user folder, while run_headless_flags
  // makes a temporary one, so that scripted runs do not touch the player's saves.
  if (config.save_dir.empty()) {
    std::string pref = SdlBackend::pref_path();
    if (pref.empty()) {
      std::fprintf(stderr, "meowclimb: no app data folder; use --save-dir\n");
      return 1;
    }
    config.save_dir = pref;
  }
  // Made before the desktop's stand-ins first write their files into it.
  if (std::string problem = save_folder_problem(config.save_dir); !problem.empty())
    std::fprintf(stderr, "meowclimb: the save folder %s cannot be used (%s); the game goes on without saving\n",
                 config.save_dir.c_str(), problem.c_str());
  config.open_urls = true;
  // The saves are copied before the window opens and before the recording is written: a
  // refused copy leaves every file as it was.
  if (!f.record.empty()) {
    if (std::string problem = copy_saves_for_recording(config.save_dir, f.record + kSavesSuffix, f.record);
        !problem.empty())
      return usage_error("--record: " + problem);
  }
  SdlBackend backend;
  // App, and with it the game's own log, cannot exist yet, as it is built from the size of the
  // window about to be opened. Until then the backend's messages go to this log, echoed so that
  // they are seen.
  DevLog boot_log;
  boot_log.set_echo(true);
  if (!backend.open(kBaseViewW, kBaseViewH, "Meow Climb", renderer, boot_log)) return 1;
  backend.set_test_keys(f.test_keys);
  // From here on config holds the display size the backend reports. The recording's header and App
  // both take it from there, so this has to stay after open and before the two of them.
  backend.display_size(config.display_w, config.display_h);
  std::ofstream record_file;
  std::unique_ptr<SessionRecorder> recorder;
  if (!f.record.empty()) {
    // A recorded game must replay exactly: the clock runs by frames from now, the courses
    // come from the seed (a fresh one unless --seed names it), as in a headless run.
    config.clock_start = local_now();
    config.seeds_from_clock = false;
    // Tests the text and not the value: --seed 1 and no seed at all both leave config.seed at 1,
    // but only the first asks for it.
    if (f.seed.empty()) config.seed = fresh_seed();
    // Opened after the window because the header needs the display size. record_file is declared
    // before recorder, which goes on writing to it, and so outlives it.
    record_file.open(f.record);
    if (!record_file) return usage_error("cannot write " + f.record);
    recorder = std::make_unique<SessionRecorder>(
        record_file, RecordingStart{config.display_w, config.display_h, config.seed,
                                    *config.clock_start, f.autopilot, f.ios, config.lesson});
    // Written straight to the file after the constructor's header, and led by # like it, so it
    // stands with the header ahead of the first frame's input.
    record_file << "# It starts from the saves in " << f.record << kSavesSuffix
                << ": replay on a copy of them (add --save-dir COPY).\n";
  }
  App app(config);
  // The share sheet is a chooser drawn over the game; the URL opener (App's) says what it
  // opens over the game too.
  ShareChooser share_sheet(app.world.log, ShareChooser::pictures_folder(app.world.log));
  Shell shell(app, backend, config.save_dir,
              {.share = &share_sheet, .share_drawn = &share_sheet, .urls_drawn = &app.desktop_urls});
  std::string server_error;
  std::unique_ptr<HttpClient> http = server_client(f.server, server_error);
  if (!server_error.empty()) return usage_error(server_error);
  if (http) {
    app.go_online(*http, f.server);
    app.online()->draw_in(&shell.game_services);  // the desktop's panel draws the online views
  }
  app.begin();
  bool first_frame = true;
  // Called with each finished picture. It logs two moments apart, the first picture and the first
  // one that show reports as having content, since the window can be up before there is something
  // to see on it.
  app.world.present = [&](const Canvas& frame) {
    const bool first_content = shell.show(frame);
    if (first_frame) {
      first_frame = false;
      app.world.log.write("desktop: first frame shown " + std::to_string(ms_since_start()) + " ms after start");
    }
    if (first_content)
      app.world.log.write("desktop: first frame with content shown " + std::to_string(ms_since_start()) +
                          " ms after start");
  };
  Autopilot autopilot;
  // frame() still gives the last frame done when the input for the next one is handed over, hence
  // the + 1: touches delivered after frame 41 are recorded for frame 42.
  const auto record = [&](const std::vector<InputEvent>& delivered) {
    if (recorder) recorder->before_frame(app.world.frame() + 1, app.world.display_w, app.world.display_h, delivered);
  };
  while (shell.run_frame(f.autopilot ? &autopilot : nullptr, record)) {
    if (!first_frame) backend.open_audio(app.world.log);  // once the first picture is up
    backend.pace(app.world.frame_rate());
    // A resize is seen from the next frame on (never between start-up and frame 1, so the
    // recording's header holds the display the game started with).
    shell.end_turn();
  }
  if (recorder) recorder->finish(app.world.frame());
  return 0;
}

int run_headless_flags(const Flags& f, AppConfig config) {
  HeadlessOptions o;
  long long frames = 0;
  if (f.frames.empty() || !parse_whole(f.frames, frames) || frames < 0)
    return usage_error("--headless needs --frames N");
  o.frames = frames;
  if (!parse_display_size(f.display, config.display_w, config.display_h))
    return usage_error("--display wants WxH, e.g. 1080x1920");
  DateTime start;
  if (!parse_datetime(f.clock.empty() ? kDefaultHeadlessClock : f.clock, start))
    return usage_error("--clock wants YYYY-MM-DDTHH:MM:SS (a real date and time, nothing before or after), not '" +
                       f.clock + "'");
  config.clock_start = start;
  if (!f.dump_at.empty()) {
    std::string_view rest = f.dump_at;
    // Takes one number off the front per pass. For "3,10" the comma is at 1, so 3 is read and rest
    // becomes "10"; then find gives npos, substr takes the whole text, and rest is emptied to end
    // the loop. An empty part between commas fails parse_whole, and a frame named twice is kept
    // once by the set.
    while (!rest.empty()) {
      size_t comma = rest.find(',');
      long long v;
      if (!parse_whole(rest.substr(0, comma), v) || v < 1) return usage_error("--dump-at wants frame numbers");
      o.dump_at.insert(v);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  std::string server_error;
  std::unique_ptr<HttpClient> http = server_client(f.server, server_error);
  if (!server_error.empty()) return usage_error(server_error);
  // Only lent: http stays owned here and lives until run_headless has returned.
  o.http = http.get();
  o.server = f.server;
  if (!f.server_wait.empty()) {
    long long seconds = 0;
    if (f.server.empty() || !parse_whole(f.server_wait, seconds) || seconds < 0)
      return usage_error("--server-wait wants --server and a whole number of seconds");
    o.server_wait_s = double(seconds);
  }
  o.script_path = f.script;
  o.dump_dir = f.dump_dir;
  o.no_draw = f.no_draw;
  o.autopilot = f.autopilot;
  o.report_runs = f.report_runs;
  if (!f.stop_after_runs.empty()) {
    long long runs = 0;
    // 0 is refused because HeadlessOptions takes it as "run all the frames", so it would quietly
    // undo the option. The give-up score below has the same lower bound for the same reason: there
    // 0 means never.
    if (!parse_whole(f.stop_after_runs, runs) || runs < 1)
      return usage_error("--stop-after-runs wants a whole number of at least 1");
    o.stop_after_runs = runs;
  }
  if (!f.autopilot_give_up.empty()) {
    long long score = 0;
    if (!f.autopilot || !parse_whole(f.autopilot_give_up, score) || score < 1)
      return usage_error("--autopilot-give-up wants --autopilot and a score of at least 1");
    o.autopilot_give_up = double(score);
  }
  if (!f.autopilot_idle_at.empty()) {
    long long score = 0;
    if (!f.autopilot || !parse_whole(f.autopilot_idle_at, score) || score < 0)
      return usage_error("--autopilot-idle-at wants --autopilot and a score of at least 0");
    o.autopilot_idle_at = double(score);
  }
  if (!f.bot.empty()) {
    o.bot = bot_from_name(f.bot);
    if (!o.bot) return usage_error("--bot wants random or one-row, not '" + f.bot + "'");
  }
  if (!f.stuck_after.empty()) {
    long long seconds = 0;
    if (!parse_whole(f.stuck_after, seconds) || seconds < 1)
      return usage_error("--stuck-after wants a whole number of seconds, at least 1");
    // Counted in frames and not in real time, so the limit does not depend on how fast the machine
    // runs them: at 60 frames a second, 10 seconds become 600.
    o.stuck_frames = seconds * (long long)World::kDefaultFrameRate;
  }
  // Stays empty when --save-dir named a folder. The clean-up below goes by this, so it removes
  // only a folder made here. The folder is made after the flag checks, so a refused flag leaves
  // none behind.
  std::string temp;
  if (config.save_dir.empty()) {
    temp = make_temp_dir();
    if (temp.empty()) return usage_error("cannot make a temporary save folder");
    config.save_dir = temp;
  }
  if (std::string problem = save_folder_problem(config.save_dir); !problem.empty())
    std::fprintf(stderr, "meowclimb: the save folder %s cannot be used (%s); the run goes on without saving\n",
                 config.save_dir.c_str(), problem.c_str());
  o.app = config;
  int rc = run_headless(o);
  if (!temp.empty()) {
    // With the error code a failed clean-up does not throw, and the run's own exit status still
    // gets through.
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  Flags f;
  // Ties an option's name to the Flags member it fills, through a pointer to member, so a new
  // option needs a table entry and no parsing code of its own.
  struct Valued {
    const char* name;
    std::string Flags::*field;
  };
  static const Valued kValued[] = {
      {"--display", &Flags::display}, {"--frames", &Flags::frames},   {"--seed", &Flags::seed},
      {"--save-dir", &Flags::save_dir}, {"--clock", &Flags::clock},   {"--script", &Flags::script},
      {"--dump-at", &Flags::dump_at}, {"--dump-dir", &Flags::dump_dir}, {"--record", &Flags::record},
      {"--assets", &Flags::assets}, {"--stop-after-runs", &Flags::stop_after_runs},
      {"--autopilot-give-up", &Flags::autopilot_give_up}, {"--renderer", &Flags::renderer},
      {"--autopilot-idle-at", &Flags::autopilot_idle_at}, {"--bot", &Flags::bot},
      {"--stuck-after", &Flags::stuck_after}, {"--server", &Flags::server},
      {"--server-wait", &Flags::server_wait}, {"--replay-run", &Flags::replay_run},
  };
  struct Switch {
    const char* name;
    bool Flags::*field;
  };
  static const Switch kSwitches[] = {
      {"--help", &Flags::help}, {"--headless", &Flags::headless}, {"--no-draw", &Flags::no_draw},
      {"--ios", &Flags::ios}, {"--autopilot", &Flags::autopilot},
      {"--report-runs", &Flags::report_runs}, {"--lesson", &Flags::lesson},
      {"--test-keys", &Flags::test_keys},
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    bool known = false;
    for (const Switch& s : kSwitches) {
      if (a == s.name) f.*(s.field) = known = true;
    }
    for (const Valued& v : kValued) {
      if (a != v.name) continue;
      // An empty value is no value: taking it for "not given" would run with a default
      // the command line did not ask for.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return usage_error(std::string(a) + " needs a value");
      // Steps i onto the value, so the outer loop does not read it as an option. The value is
      // taken whatever it looks like: --seed --headless makes "--headless" the seed's text. An
      // option given twice keeps its last value.
      f.*(v.field) = argv[++i];
      known = true;
    }
    if (!known) return usage_error("unknown option " + std::string(a));
  }
  // Comes after the whole command line has been read, so an unknown option or a missing value
  // beside --help is still an error.
  if (f.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  AppConfig config;
  long long seed = kDefaultSeed;
  if (!f.seed.empty() && !parse_whole(f.seed, seed)) return usage_error("--seed wants a whole number");
  config.seed = uint64_t(seed);
  config.assets_dir = f.assets.empty() ? exe_dir() + "/assets" : f.assets;
  config.save_dir = f.save_dir;
  config.on_ios = f.ios;
  config.lesson = f.lesson;
  // Tested before --headless and so wins over it. Of the other settings it uses only the assets
  // folder and the dump folder.
  if (!f.replay_run.empty()) return replay_run_file(config.assets_dir, f.replay_run, f.dump_dir);
  if (f.headless) return run_headless_flags(f, config);
  config.lesson = true;  // a new player of the window always gets the lesson
  config.seeds_from_clock = true;
  config.echo_log = true;
  return run_window(f, config);
}
