/*
 * Fetches one run's record over HTTP and replays it on the page's canvas, driven by the browser's
 * animation-frame callback. start_watch builds the shared Watch, sends the request and starts the
 * loop; the callback polls for the answer while loading, lets record_came create the replayer,
 * then steps and presents frames until the phase turns over or failed. The callback uses g_watch
 * unchecked, so it has to exist before the loop starts. The exported C functions change pause and
 * speed and report the state as JSON.
 */
#include "app/web/web_watch.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <memory>
#include <vector>

#include "app/replay_file.h"
#include "app/run_record.h"
#include "app/run_replay.h"
#include "platform/frame_pacer.h"
#include "platform/json.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_http.h"

extern "C" {
void mc_js_watch_controls();
void mc_js_watch_said(const char* text);
}

namespace mc {

namespace {

constexpr const char* kAssetsFolder = "/assets";
constexpr const char* kScratchFolder = "/watch";  // in memory: the replay's own saves
constexpr int kSpeeds[] = {1, 2, 4, 8};
// The finger's ring, in frame image pixels: its radius and its colours (white on a dark edge).
constexpr int kRingRadius = 3;
constexpr uint8_t kRingInk[4] = {255, 255, 255, 255}, kRingEdge[4] = {40, 40, 60, 255};

enum class Phase { loading, playing, over, failed };

struct Watch {
  std::unique_ptr<WebHttp> http;
  // Null until a record has been fetched and decoded, so code that can run earlier tests it first.
  // It stays set when begin() refuses the run.
  std::unique_ptr<RunReplayer> replayer;
  WebBackend backend;
  FramePacer pacer;
  Canvas shown;
  Phase phase = Phase::loading;
  std::function<void(Audio&)> announce;
  std::string run, message;
  int speed = 1;
  bool paused = false;
  bool run_ended = false;  // the record is played out; the game plays on to its screen
};

std::unique_ptr<Watch> g_watch;
// Holds the JSON text whose pointer mc_watch_state hands out, so the text outlives that call; the
// next call replaces it.
std::string g_answer;

// Moves to a phase and tells the log and the page the same text, which also stays in the state for
// mc_watch_state.
void say(Watch& w, Phase phase, const std::string& text) {
  w.phase = phase;
  w.message = text;
  std::fprintf(stderr, "watch: %s\n", text.c_str());
  mc_js_watch_said(text.c_str());
}

// Pixels outside the canvas are skipped, so a ring at the border is clipped. The four bytes
// overwrite the pixel, alpha included, without blending.
void put(Canvas& c, int x, int y, const uint8_t rgba[4]) {
  if (x < 0 || y < 0 || x >= c.w() || y >= c.h()) return;
  uint8_t* p = c.row(y) + size_t(x) * 4;
  for (int i = 0; i < 4; ++i) p[i] = rgba[i];
}

// A ring where the finger is, over a copy of the frame image.
void draw_finger(Canvas& c, const View& view, double vx, double vy) {
  if (view.w <= 0 || view.h <= 0) return;
  // Scales from view units to image pixels: x 50 in a view 200 wide lands on column 100 of an
  // image 400 wide.
  const int cx = int(vx / view.w * c.w()), cy = int(vy / view.h * c.h());
  for (int dy = -kRingRadius - 1; dy <= kRingRadius + 1; ++dy) {
    for (int dx = -kRingRadius - 1; dx <= kRingRadius + 1; ++dx) {
      const int d2 = dx * dx + dy * dy;
      const int r2 = kRingRadius * kRingRadius;
      // With radius 3, r2 is 9: squared distances 0 to 13 are drawn, white from 6 to 12 and dark
      // for the rest, so the middle is filled dark too. The loops' corners, such as 4,4 with 32,
      // are left out.
      if (d2 > r2 + kRingRadius + 1 || d2 < r2 - 3 * kRingRadius) continue;
      put(c, cx + dx, cy + dy, d2 >= r2 - kRingRadius && d2 <= r2 + kRingRadius ? kRingInk : kRingEdge);
    }
  }
}

void present(Watch& w) {
  World& world = w.replayer->app().world;
  double x = 0, y = 0;
  // Only a frame with a touch pays for the image copy. Once the phase is over the plain frame
  // image is shown, without a ring.
  if (w.phase == Phase::playing && w.replayer->touch(x, y)) {
    w.shown = world.frame_image();
    draw_finger(w.shown, world.view, x, y);
    w.backend.show_frame(w.shown);
  } else {
    w.backend.show_frame(world.frame_image());
  }
}

void record_came(Watch& w, const HttpAnswer& a) {
  if (a.status != 200) {
    say(w, Phase::failed, a.status == 0 ? "The board cannot be reached; reload to try again."
                                        : "Run " + w.run + " cannot be watched (it is not a verified run).");
    return;
  }
  RunRecord r;
  if (const std::string why = decode_run_record(a.body, r); !why.empty()) {
    say(w, Phase::failed, "Run " + w.run + " came damaged: " + why);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(kScratchFolder, ec);
  w.replayer = std::make_unique<RunReplayer>(kAssetsFolder, kScratchFolder);
  // Comes before begin(), so that the mixer already has the announced sounds when the replay
  // starts.
  if (w.announce) w.announce(w.replayer->app().world.audio);
  if (!w.replayer->begin(r, true)) {
    say(w, Phase::failed, "Run " + w.run + " cannot be played here: " + w.replayer->outcome().refused);
    return;
  }
  w.pacer = FramePacer{};
  say(w, Phase::playing, "Run " + w.run + ": score " + std::to_string(r.score));
}

// Returning EM_TRUE keeps the loop running in every phase; after over or failed it does nothing
// more and the last picture is left standing.
EM_BOOL on_animation_frame(double now_ms, void*) {
  Watch& w = *g_watch;
  if (w.phase == Phase::loading) {
    for (const HttpAnswer& a : w.http->take_answers()) record_came(w, a);
    return EM_TRUE;
  }
  if (w.phase != Phase::playing) return EM_TRUE;
  // The page's touches are not the run's: they are dropped.
  Input dropped;
  std::vector<InputEvent> taken;
  World& world = w.replayer->app().world;
  w.backend.deliver_events(dropped, world.view, taken);
  int dw = 0, dh = 0;
  w.backend.display_size(dw, dh);  // lays the canvas out; the run keeps its recorded display
  const int due = w.pacer.frames_due(now_ms, world.frame_rate());
  // Tested after the events are taken and the pacer is asked, so touches made during a pause are
  // still dropped and do not pile up.
  if (w.paused) return EM_TRUE;
  // Speed multiplies game steps, not drawn pictures: 2 frames due at speed 4 make 8 steps and one
  // present().
  for (int i = 0; i < due * w.speed; ++i) {
    if (!w.run_ended) {
      if (w.replayer->step()) continue;
      w.run_ended = true;
      const ReplayOutcome& o = w.replayer->outcome();
      if (!o.refused.empty() || !o.game_over) {
        say(w, Phase::over, o.refused.empty() ? "Run " + w.run + " ended before its game over"
                                              : "Run " + w.run + " stopped: " + o.refused);
        break;
      }
      // Set directly instead of through say(), because the phase has to stay playing for play_on()
      // to go on in this same pass and the following ones.
      w.message = "Run " + w.run + ": game over at " + std::to_string(o.score);
      mc_js_watch_said(w.message.c_str());
    }
    // On past the game over, untouched, until the game-over screen stands.
    if (!w.replayer->play_on()) {
      say(w, Phase::over, w.message);
      break;
    }
  }
  present(w);
  return EM_TRUE;
}

const char* phase_name(Phase p) {
  switch (p) {
    case Phase::loading: return "loading";
    case Phase::playing: return "playing";
    case Phase::over: return "over";
    case Phase::failed: return "failed";
  }
  return "";
}

}  // namespace

void start_watch(const std::string& run, std::function<void(Audio&)> announce) {
  g_watch = std::make_unique<Watch>();
  Watch& w = *g_watch;
  w.run = run;
  // Without a setting, the page's own origin (the service that served it): paths alone.
  w.http = std::make_unique<WebHttp>(web_online_server());
  w.announce = std::move(announce);
  w.backend.open();
  mc_js_watch_controls();
  // Only 1 to 18 decimal digits reach the request path, so "17" asks for /v1/runs/17/record; an
  // empty id or "12a" fails without a request.
  bool digits = !run.empty() && run.size() <= 18;
  for (char c : run) digits = digits && c >= '0' && c <= '9';
  if (!digits) {
    say(w, Phase::failed, "The address names no run to watch.");
  } else {
    say(w, Phase::loading, "Fetching run " + run + "...");
    HttpRequest r;
    r.id = 1;
    r.path = "/v1/runs/" + run + "/record";
    w.http->send(std::move(r));
  }
  emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
}

double watch_frame() {
  if (!g_watch || g_watch->phase == Phase::loading) return 0;
  if (!g_watch->replayer) return 1;
  // The floor of 1 keeps a replay still at frame 0 apart from the 0 that means loading.
  return std::max(1.0, double(g_watch->replayer->app().world.frame()));
}

}  // namespace mc

extern "C" {

// Pause (1) or go on (0), at 1, 2, 4 or 8 times the run's speed.
EMSCRIPTEN_KEEPALIVE void mc_web_watch_set(int paused, int speed) {
  if (!mc::g_watch) return;
  mc::Watch& w = *mc::g_watch;
  // A speed outside the table, such as 3, leaves the current one in force while the pause flag is
  // still applied.
  for (int s : mc::kSpeeds)
    if (s == speed) w.speed = s;
  if (w.paused && !paused) w.pacer = mc::FramePacer{};  // no catching up on the pause
  w.paused = paused != 0;
}

// {"phase", "message", "paused", "speed", "frame", "frames" (the run's), "after" (frames on to the
// game-over screen), "score", "image": {"w","h","crc"}}
EMSCRIPTEN_KEEPALIVE const char* mc_watch_state() {
  mc::JsonWriter j;
  j.begin_object();
  if (mc::g_watch) {
    mc::Watch& w = *mc::g_watch;
    j.key("phase"); j.string(mc::phase_name(w.phase));
    j.key("message"); j.string(w.message);
    j.key("paused"); j.number(w.paused ? 1 : 0);
    j.key("speed"); j.number(w.speed);
    // Before a replayer exists the object ends after "speed", and with no watch at all it is
    // empty, so a reader has to expect missing keys.
    if (w.replayer) {
      const mc::ReplayOutcome& o = w.replayer->outcome();
      // Taken from the world and not from w.shown, so the ring never enters the CRC.
      const mc::Canvas& image = w.replayer->app().world.frame_image();
      j.key("frame"); j.number(double(w.replayer->app().world.frame()));
      j.key("frames"); j.number(double(o.frames));
      j.key("after"); j.number(double(w.replayer->frames_after()));
      j.key("score"); j.number(double(o.score));
      j.key("image");
      j.begin_object();
      j.key("w"); j.number(image.w());
      j.key("h"); j.number(image.h());
      char crc[16];
      std::snprintf(crc, sizeof crc, "%08x", mc::image_crc(image));
      j.key("crc"); j.string(crc);
      j.end_object();
    }
  }
  j.end_object();
  mc::g_answer = j.str();
  return mc::g_answer.c_str();
}

}  // extern "C"
