// Meow Climb's entry point in a browser (WebAssembly): reads the saves from IndexedDB, then
// runs the game from the page's animation frames at 60 game frames a second.
//
// What the page relies on:
//   - `scripts/web.sh --build-only` writes build-web/site/: meowclimb.js, meowclimb.wasm,
//     meowclimb.data (the generated assets folder, preloaded at /assets before main runs:
//     sprites/, sprites.txt, cats.txt and sounds/ without the snd_music_* files; with
//     -DMC_WEB_PRELOAD_SOUNDS=OFF no sounds at all) and the files of web/ copied beside
//     them. `scripts/web.sh` also serves the folder on 127.0.0.1 (--port N, default 8080).
//   - The game starts once IndexedDB is read (a second tab of the game finds the saves
//     taken, as a second instance on the desktop does: it says so and saves nothing until
//     the first tab goes, then it takes them over); its saves live at /saves and reach
//     IndexedDB at the end of the animation frame that wrote them, and when the page is
//     hidden.
//   - The page has a <canvas id="screen"> (or sets Module.canvas) inside a box that fills the
//     screen (the stage), optionally a <canvas id="backdrop"> beside it, and loads
//     meowclimb.js. The game lays the canvas out over the part of the stage it is shown in
//     (all of it, or a portrait column when the stage is wider) and takes that part's size
//     in device pixels as the display size; the canvas holds the frame image at its own
//     size and the page's CSS scales it (image-rendering: pixelated).
//   - Address flags: ?autopilot=1 (the game plays itself), ?seed=N (the courses of seed N),
//     ?lesson=0 (no first-run lesson, for a test that plays as a player who knows the rule),
//     ?watch=RUN (the watch page: plays the service's record of run RUN; web_watch.h),
//     ?server=off (plays offline on a site that names a service; web_http.h).
//   - Online: a page with <meta name="meowclimb-server" content="ADDRESS"> (the service
//     stamps it into the site it serves) plays with that service's board (OnlineServices
//     over fetch): the runs to send and the player live in the saves like every save.
//   - Module exports (C functions, call as Module._name or through ccall):
//       mc_web_expect_sound(name, count, rate)  announces a sound still to come and its
//           length: until its data comes the game plays it silently, on time (timers,
//           "is playing" and every mc_run_scenario see it as they would with the data).
//       mc_web_add_sound(name, int16_ptr, count, rate)  a decoded sound, mono 16-bit samples
//           in the wasm heap (the caller allocates with Module._malloc and frees after the
//           call); it replaces a sound of that name. Sounds may come before the game starts.
//       mc_test_state()    the current frame's JSON dump, as the headless runner writes it
//           (a C string; the log lines in it are taken, as a dump takes them)
//       mc_test_view()     {"view":{"w","h"},"display":{"w","h"},"frame":{"w","h"},"draws",
//           "paused_for_player","shown":{"x","y","w","h"}} (draws: frames put on the canvas;
//           paused_for_player: 1 while a run waits for the tap after the page was hidden;
//           shown: where the frame image is, as shares of the canvas)
//       mc_test_frame()    game frames run so far
//       mc_saves_durable() 1 when every save made so far has reached IndexedDB
//       mc_saves_owner()   1 when this tab keeps the saves (0: another tab of the game has
//           them, or IndexedDB cannot be used)
//       mc_test_messages() {"shown": N, "standing": [texts]}: the game's message box
//       mc_test_answer_message()  presses OK on the front message
//       mc_run_scenario(script_text, frames)  runs the scenario runner in the page on a fresh
//           in-memory save folder (seed 1, 540x960, clock 2026-01-01T12:00:00, as the
//           headless defaults) and gives frame `frames`'s JSON dump, byte for byte what
//           `meowclimb --headless --script FILE --frames N --dump-at N` writes; for a bad
//           script {"error": "..."}.
//   - The page's own hooks into the game: mc_web_input, mc_web_page_shown, mc_web_saves_loaded,
//     mc_web_saves_synced, mc_web_flush_saves, mc_web_saves_lost, mc_web_saves_taken_over,
//     mc_web_share_done (web_library.js only).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/headless_run.h"
#include "app/shell.h"
#include "platform/file_ops.h"
#include "platform/frame_pacer.h"
#include "platform/json.h"
#include "platform/resume_pause.h"
#include "platform/scenario.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_http.h"
#include "app/web/web_watch.h"
#include "platform/web/web_saves.h"
#include "platform/web/web_services.h"
#include "results/score_display.h"
#include "save/save_store.h"

extern "C" {
char* mc_js_url_flag(const char* name);
double mc_js_since_navigation();
}

namespace mc {

namespace {

constexpr const char* kAssetsFolder = "/assets";
// Each scenario run in the page gets a fresh save folder of its own under this one (in
// memory: never IndexedDB).
constexpr const char* kScenarioFolder = "/scenario";

// The page's address flag `name`, or "" when it has none.
std::string url_flag(const char* name) {
  char* v = mc_js_url_flag(name);
  if (!v) return {};
  std::string out(v);
  std::free(v);
  return out;
}

// The game in the page: the assembled game in the shell the desktop window runs too, with
// the browser's share sheet and URL opener.
struct WebGame {
  explicit WebGame(const AppConfig& config)
      : app(config), share(app.world.log), shell(app, backend, config.save_dir, {.share = &share, .urls = &urls}) {}

  App app;
  WebBackend backend;
  WebShare share;
  WebUrlLauncher urls;
  Shell shell;
  ResumePause pause;         // the frozen run a player comes back to, until they tap
  std::unique_ptr<WebHttp> http;  // playing online: the game services' connection
  FramePacer pacer;
  Autopilot autopilot;
  bool autopilot_on = false;
  bool presented = false;    // a game frame drew since the last animation frame
  bool first_shown = false;
};

std::unique_ptr<WebGame> g_game;
WebSaves g_saves;
// The length (samples at the mixer's rate) of every sound the page announced or delivered.
// A scenario run in the page never mixes, so lengths are all it needs of them to see what
// the headless runner reads from its assets folder; the samples live only in the game's mixer.
std::map<std::string, size_t> g_sound_lengths;
// Sounds delivered before the game started (the effects), handed to its mixer at its start.
struct DeliveredSound {
  std::vector<int16_t> samples;
  int rate;
};
std::map<std::string, DeliveredSound> g_early_sounds;

size_t length_at_mixer_rate(size_t count, int rate) {
  return rate <= 0 || rate == Audio::kRate ? count : size_t(double(count) * Audio::kRate / rate);
}

void announce_sounds(Audio& audio) {
  for (const auto& [name, length] : g_sound_lengths) audio.expect_sound(name, length);
}
std::string g_answer;  // the text the last test hook gave out, kept alive for the caller

// A run is in play: begun by its first touch and not yet over.
bool run_in_play(WebGame& w) {
  const World& world = w.app.world;
  return world.room() == "room_game" && w.app.game->g.paused == 0 && !world.exists<scoredisplayexists>();
}

// While the pause stands the game runs no frame; the tap that ends it is the pause's alone.
// The game's time starts afresh from the next animation frame, with nothing to catch up.
void hold_for_the_player(WebGame& w) {
  Input swallowed;
  std::vector<InputEvent> taken;
  w.backend.deliver_events(swallowed, w.app.world.view, taken);
  for (const InputEvent& e : taken) {
    if (e.type == InputEvent::touch_up) w.pause.click(0, 0, 0, 0);
  }
  if (!w.pause.showing()) w.pacer = FramePacer{};
  w.presented = true;
}

EM_BOOL on_animation_frame(double now_ms, void*) {
  WebGame& w = *g_game;
  World& world = w.app.world;
  if (w.pause.showing()) {
    hold_for_the_player(w);
  } else {
    const int frames = w.pacer.frames_due(now_ms, world.frame_rate());
    for (int i = 0; i < frames; ++i) w.shell.run_frame(w.autopilot_on ? &w.autopilot : nullptr);
  }
  if (w.presented) {
    w.presented = false;
    w.shell.show(world.frame_image(), &w.pause);
    if (!w.first_shown) {
      w.first_shown = true;
      world.log.write("web: first frame shown " + std::to_string(int64_t(mc_js_since_navigation())) +
                      " ms after navigation");
    }
  }
  // A resize (a phone turned) lays the page out at once and the game's view follows at the
  // start of its next frame, as on the desktop; the saves of these frames go to IndexedDB.
  w.shell.end_turn();
  return EM_TRUE;
}

void start_game(bool saves_readable, bool saves_owner) {
  // Another tab of the game holds the saves: the save store then finds the folder taken, as
  // with a second instance on the desktop (it loads, saves nothing and says so).
  if (!saves_owner) {
    refuse_lock_file((std::filesystem::path(WebSaves::kFolder) / std::string(kSaveLockFileName)).string());
  }
  AppConfig config;
  config.assets_dir = kAssetsFolder;
  config.save_dir = WebSaves::kFolder;
  config.echo_log = true;
  config.seeds_from_clock = true;
  // A new player learns the rule in the first runs, as in the window.
  config.lesson = url_flag("lesson") != "0";
  if (const std::string seed = url_flag("seed"); !seed.empty()) {
    char* end = nullptr;
    const long long v = std::strtoll(seed.c_str(), &end, 10);
    if (end && *end == '\0' && v >= 0) {
      config.seed = uint64_t(v);
      config.seeds_from_clock = false;
    } else {
      std::fprintf(stderr, "web: ?seed wants a whole number, not '%s'; playing with fresh seeds\n", seed.c_str());
    }
  }
  g_game = std::make_unique<WebGame>(config);
  WebGame& w = *g_game;
  w.autopilot_on = url_flag("autopilot") == "1";
  w.backend.open();
  w.backend.keep(&g_saves);
  w.backend.display_size(w.app.world.display_w, w.app.world.display_h);
  if (const std::string server = web_online_server(); !server.empty()) {
    w.http = std::make_unique<WebHttp>(server);
    w.app.go_online(*w.http, server);
    w.app.online()->draw_in(&w.shell.game_services);  // the stand-in's panel draws the online views
    w.app.world.log.write("web: playing online with " + server);
  }
  w.app.begin();
  announce_sounds(w.app.world.audio);
  for (auto& [name, sound] : g_early_sounds) w.app.world.audio.add_sound(name, std::move(sound.samples), sound.rate);
  g_early_sounds.clear();
  w.app.world.present = [](const Canvas&) { g_game->presented = true; };
  g_saves.set_teller([](const std::string& text) {
    if (g_game) g_game->app.message_box.show(text);
  });
  if (!saves_readable) {
    w.app.world.log.write("web: the saves cannot be kept in this browser (IndexedDB failed); progress lasts until the page closes");
  } else if (!saves_owner) {
    w.app.world.log.write("web: the game is open in another tab; its saves are that tab's");
  }
  emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
}

// Shown when this tab takes over the saves from a tab that has gone.
constexpr const char* kTakenOverNotice =
    "Meow Climb was closed in its other tab. This tab now keeps your progress.";
constexpr const char* kCannotTakeOverNotice =
    "Meow Climb was closed in its other tab, but this tab cannot read its saves. Reload the page "
    "to play on them: progress made here will not be saved.";

// The tab that held the saves has gone and the page has read them afresh from IndexedDB
// (`ok`). This tab takes the folder and plays on the latest saves, as a new launch would:
// the game starts again from its first room, whose load takes the folder's lock and reads
// every map. Until that room starts the saves stay off, so nothing this tab played before
// reaches them.
void take_over_saves(bool ok) {
  if (!g_game) return;
  WebGame& w = *g_game;
  World& world = w.app.world;
  if (!ok) {
    world.log.write("web: the other tab has gone, but the saves could not be read again");
    w.app.message_box.show(kCannotTakeOverNotice);
    return;
  }
  refuse_lock_file("");
  g_saves.taken_over(true);
  w.app.game->save.start_over_at_next_load();
  // The stand-ins read their files afresh too: the other tab may have changed them.
  w.shell.reload_stand_ins();
  world.audio.stop_all();
  world.goto_room("room_boot");
  world.log.write("web: the other tab has gone; this one keeps the saves from now on");
  w.app.message_box.show(kTakenOverNotice);
}

std::string view_json(WebGame& w) {
  World& world = w.app.world;
  const Shares& s = w.backend.shown();
  JsonWriter j;
  j.begin_object();
  auto size = [&](const char* name, double width, double height) {
    j.key(name);
    j.begin_object();
    j.key("w"); j.number(width);
    j.key("h"); j.number(height);
    j.end_object();
  };
  size("view", world.view.w, world.view.h);
  size("display", world.display_w, world.display_h);
  size("frame", world.frame_image().w(), world.frame_image().h());
  j.key("draws");
  j.number(double(w.backend.draws()));
  j.key("paused_for_player");
  j.number(w.pause.showing() ? 1 : 0);
  j.key("shown");
  j.begin_object();
  j.key("x"); j.number(s.x);
  j.key("y"); j.number(s.y);
  j.key("w"); j.number(s.w);
  j.key("h"); j.number(s.h);
  j.end_object();
  j.end_object();
  return j.str();
}

std::string error_json(const std::string& what) {
  JsonWriter j;
  j.begin_object();
  j.key("error");
  j.string(what);
  j.end_object();
  return j.str() + "\n";
}

std::string run_scenario(const std::string& script, long long frames) {
  ScenarioParse parsed = parse_scenario(script);
  if (!parsed.error.empty()) return error_json(parsed.error);
  if (frames < 1) return error_json("frames must be at least 1");
  static int runs = 0;
  const std::filesystem::path folder = std::filesystem::path(kScenarioFolder) / std::to_string(++runs);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  AppConfig config;
  config.assets_dir = kAssetsFolder;
  config.save_dir = folder;
  DateTime start;
  parse_datetime(kDefaultHeadlessClock, start);
  config.clock_start = start;
  std::string dump;
  {
    HeadlessSession session(config, std::move(parsed.commands));
    announce_sounds(session.world().audio);
    session.on_present = [&](long long f) {
      if (f == frames) dump = session.state_json();
    };
    session.run_until(frames);
  }
  std::filesystem::remove_all(folder, ec);
  return dump.empty() ? error_json("the run ended before frame " + std::to_string(frames)) : dump;
}

}  // namespace

}  // namespace mc

extern "C" {

EMSCRIPTEN_KEEPALIVE void mc_web_input(int type, int key, double fx, double fy) {
  mc::WebBackend::queue(type, key, fx, fy);
}

EMSCRIPTEN_KEEPALIVE void mc_web_saves_loaded(int ok, int owner) { mc::g_saves.loaded(ok != 0, owner != 0); }
EMSCRIPTEN_KEEPALIVE void mc_web_saves_synced(int ok) { mc::g_saves.synced(ok != 0); }
EMSCRIPTEN_KEEPALIVE void mc_web_flush_saves() { mc::g_saves.sync_if_changed(true); }
EMSCRIPTEN_KEEPALIVE void mc_web_saves_lost() { mc::g_saves.storage_lost(); }
EMSCRIPTEN_KEEPALIVE void mc_web_saves_taken_over(int ok) { mc::take_over_saves(ok != 0); }

// The page is shown again after being hidden: a run in play waits for the player's tap.
EMSCRIPTEN_KEEPALIVE void mc_web_page_shown() {
  if (mc::g_game && mc::run_in_play(*mc::g_game)) mc::g_game->pause.hold();
}

EMSCRIPTEN_KEEPALIVE void mc_web_share_done(int completed, int how) {
  if (mc::g_game) mc::g_game->share.page_answered(completed != 0, how);
}

EMSCRIPTEN_KEEPALIVE void mc_web_expect_sound(const char* name, int count, int rate) {
  if (!name || !*name || count < 0) {
    std::fprintf(stderr, "web: a sound announced without a name or length was ignored\n");
    return;
  }
  const size_t length = mc::length_at_mixer_rate(size_t(count), rate);
  mc::g_sound_lengths.emplace(name, length);  // a sound already delivered keeps its own
  if (mc::g_game) mc::g_game->app.world.audio.expect_sound(name, length);
}

EMSCRIPTEN_KEEPALIVE void mc_web_add_sound(const char* name, const int16_t* samples, int count, int rate) {
  if (!name || !*name || (count > 0 && !samples) || count < 0) {
    std::fprintf(stderr, "web: a sound delivered without a name or samples was ignored\n");
    return;
  }
  std::vector<int16_t> data(samples, samples + count);
  mc::g_sound_lengths[name] = mc::length_at_mixer_rate(data.size(), rate);
  if (mc::g_game) mc::g_game->app.world.audio.add_sound(name, std::move(data), rate);
  else mc::g_early_sounds[name] = {std::move(data), rate};
}

EMSCRIPTEN_KEEPALIVE const char* mc_test_state() {
  mc::g_answer = mc::g_game ? mc::dump_state_json(mc::g_game->app) : mc::error_json("the game has not started");
  return mc::g_answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* mc_test_view() {
  mc::g_answer = mc::g_game ? mc::view_json(*mc::g_game) : mc::error_json("the game has not started");
  return mc::g_answer.c_str();
}

EMSCRIPTEN_KEEPALIVE double mc_test_frame() {
  return mc::g_game ? double(mc::g_game->app.world.frame()) : mc::watch_frame();
}

// {"online": 0|1, "player", "name", "last_run", "failures", "idle"}: the online game services.
EMSCRIPTEN_KEEPALIVE const char* mc_test_online() {
  mc::JsonWriter j;
  j.begin_object();
  mc::OnlineServices* online = mc::g_game ? mc::g_game->app.online() : nullptr;
  j.key("online");
  j.number(online ? 1 : 0);
  if (online) {
    j.key("player"); j.string(online->player());
    j.key("name"); j.string(online->board_name());
    j.key("last_run"); j.number(double(online->last_run()));
    j.key("failures"); j.number(online->failures());
    j.key("idle"); j.number(online->idle() ? 1 : 0);
  }
  j.end_object();
  mc::g_answer = j.str();
  return mc::g_answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int mc_saves_durable() { return mc::g_saves.durable() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int mc_saves_owner() { return mc::g_saves.keeping() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* mc_test_messages() {
  if (!mc::g_game) {
    mc::g_answer = mc::error_json("the game has not started");
    return mc::g_answer.c_str();
  }
  mc::JsonWriter j;
  j.begin_object();
  j.key("shown");
  j.number(mc::g_game->app.message_box.shown());
  j.key("standing");
  j.begin_array();
  for (const auto& m : mc::g_game->app.message_box.standing()) j.string(m.text);
  j.end_array();
  j.end_object();
  mc::g_answer = j.str();
  return mc::g_answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void mc_test_answer_message() {
  if (mc::g_game) mc::g_game->app.message_box.answer();
}

EMSCRIPTEN_KEEPALIVE const char* mc_run_scenario(const char* script, int frames) {
  mc::g_answer = mc::run_scenario(script ? script : "", frames);
  return mc::g_answer.c_str();
}

}  // extern "C"

int main() {
  // The watch page plays a record and touches no saves.
  if (const std::string run = mc::url_flag("watch"); !run.empty()) {
    mc::start_watch(run, [](mc::Audio& audio) { mc::announce_sounds(audio); });
    return 0;
  }
  // The game must not start before the saves are read.
  mc::g_saves.load(mc::start_game);
  return 0;
}
