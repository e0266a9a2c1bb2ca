#include "app/run_replay.h"

#include <cstring>
#include <cmath>

#include "core/cat_lookup.h"
#include "results/score_display.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"

namespace mc {

namespace {

constexpr const char* kReplayClock = "2026-01-01T12:00:00";
constexpr Key kTestKeys[] = {Key::right, Key::space, Key::up};

void mix(uint64_t& h, uint64_t v) {
  h ^= v;
  h *= 0x100000001b3ULL;
}

void mix_double(uint64_t& h, double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  mix(h, b);
}

bool game_over_shown(const World& w) {
  return w.exists<score_display>() || w.find_switched_off<score_display>();
}

// Sets the touch and the keys to how the run found them, with no "began" or "released" left
// for the run's first frame to see.
void set_input(Input& in, const RunRecord& r) {
  in.begin_frame();  // whatever is still queued
  if (in.touch_held() && !r.touch_held) in.push({InputEvent::touch_up, r.touch_x, r.touch_y});
  if (!in.touch_held() && r.touch_held) in.push({InputEvent::touch_down, r.touch_x, r.touch_y});
  in.push({InputEvent::touch_move, r.touch_x, r.touch_y});
  for (int k = 0; k < kKeyCount; ++k) {
    const bool want = r.keys_held & (1u << k);
    if (in.key_held(Key(k)) == want) continue;
    InputEvent e;
    e.type = want ? InputEvent::key_down : InputEvent::key_up;
    e.key = Key(k);
    in.push(e);
  }
  in.begin_frame();
}

bool in_view(const View& v, double x, double y) {
  // A mouse held down may wander off the window a little; a finger cannot leave the screen.
  return x >= -v.w && x <= 2 * v.w && y >= -v.h && y <= 2 * v.h;
}

}  // namespace

uint64_t world_digest(const World& w) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (const auto& p : w.instances()) {
    if (!p->alive()) continue;
    for (char c : p->object_name()) mix(h, uint64_t(uint8_t(c)));
    mix_double(h, p->x);
    mix_double(h, p->y);
    mix(h, p->active() ? 1 : 0);
  }
  return h;
}

RunReplayer::RunReplayer(const std::string& assets_dir, const std::filesystem::path& scratch) {
  AppConfig config;
  config.assets_dir = assets_dir;
  config.save_dir = scratch;
  DateTime start;
  parse_datetime(kReplayClock, start);
  config.clock_start = start;
  app_ = std::make_unique<App>(config);
  app_->keep_runs = false;
  // No ads: the record says when an interstitial let its run go.
  app_->world.services.ads = nullptr;
  app_->load_assets();
  app_->game->save.load_or_create(start);
}

RunReplayer::~RunReplayer() = default;

ReplayOutcome RunReplayer::replay(const RunRecord& r, bool drawing) {
  ReplayOutcome o;
  if (r.build != kRunRulesBuild) {
    o.refused = "unknown build " + r.build;
    return o;
  }
  if (!cat_by_sprite(double(r.cat))) {
    o.refused = "unknown cat";
    return o;
  }
  App& app = *app_;
  World& w = app.world;
  Game& game = *app.game;
  w.drawing = drawing;
  game.save.dataMap.set(kKeyCharacterSelect, double(r.cat));
  game.save.dataMap.set(kKeyAdsOff, 0.0);
  game.g.interstitial = r.ad_hold ? mastercontrol::kInterstitialEvery - 1 : 0;
  app.network.set_online(true);
  w.display_w = r.display_w;
  w.display_h = r.display_h;
  w.drop_async();
  w.set_frame_rate(r.frame_rate);
  set_input(w.input, r);
  const uint64_t seed = r.seed;
  w.random.set_fresh_seed_source([seed] { return seed; });
  w.start("room_game");
  w.random.set_fresh_seed_source(nullptr);
  const mastercontrol* m = w.find_first<mastercontrol>();
  if (!m) {
    o.refused = "the play room did not start";
    return o;
  }
  const double coins_at_start = m->coins_value;
  size_t next = 0;
  for (int64_t frame = 1; frame <= r.frames; ++frame) {
    if (r.ad_hold && frame == r.ad_over) {
      if (mastercontrol* held = w.find_first<mastercontrol>()) held->give_run_back();
    }
    for (; next < r.events.size() && r.events[next].frame == frame; ++next) {
      const RunEvent& e = r.events[next];
      if (e.type == RunEvent::display) {
        w.display_w = e.w;
        w.display_h = e.h;
      } else if (e.type == RunEvent::key_down || e.type == RunEvent::key_up) {
        InputEvent in;
        in.type = e.type == RunEvent::key_down ? InputEvent::key_down : InputEvent::key_up;
        in.key = Key(e.key);
        w.input.push(in);
      } else {
        if (!in_view(w.view, e.x, e.y)) {
          o.refused = "touch outside the view at frame " + std::to_string(frame);
          return o;
        }
        w.input.push({InputEvent::Type(e.type), e.x, e.y});
      }
    }
    app.run_frame();
    w.audio.advance(w.audio_samples_last_frame(), nullptr);
    o.frames = frame;
    for (Key k : kTestKeys)
      if (w.input.key_held(k) || w.input.key_pressed(k)) o.test_keys = true;
    if (game_over_shown(w)) {
      o.game_over = true;
      break;
    }
  }
  o.score = int64_t(std::llround(game.g.climb_count));
  if (const mastercontrol* end = w.find_first<mastercontrol>())
    o.coins = int64_t(std::llround(end->coins_value - coins_at_start));
  o.digest = world_digest(w);
  return o;
}

std::string verification_refusal(const RunRecord& r, const ReplayOutcome& o) {
  if (!o.refused.empty()) return o.refused;
  if (r.test_keys || o.test_keys) return "the desktop's test keys were used";
  if (!o.game_over) return "the replay reached no game over by frame " + std::to_string(r.frames);
  if (o.frames != r.frames)
    return "the replay's game over came at frame " + std::to_string(o.frames) + ", not " + std::to_string(r.frames);
  if (o.score != r.score)
    return "the replay's score is " + std::to_string(o.score) + ", not the claimed " + std::to_string(r.score);
  if (o.coins != r.coins)
    return "the replay picked up " + std::to_string(o.coins) + " coins, not the claimed " + std::to_string(r.coins);
  return "";
}

}  // namespace mc
