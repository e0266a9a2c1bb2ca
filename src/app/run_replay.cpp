/*
 * Plays a run record again in an App of its own and reports what came of it. start puts the save,
 * display, input and seed in the state the record names and opens the play room; step then feeds
 * one frame's events and runs that frame, until the game over, the record's last frame or a
 * refusal. replay does all this in one call, while begin leaves the stepping to the caller.
 * play_on goes on after a game over for the picture alone, and verification_refusal compares the
 * outcome with the claims.
 */
#include "app/run_replay.h"

#include <cstring>
#include <cmath>

#include "core/cat_lookup.h"
#include "results/score_display.h"
#include "run/lesson.h"
#include "run/mastercontrol.h"
#include "run/player.h"
#include "save/save_defaults.h"

namespace mc {

namespace {

constexpr const char* kReplayClock = "2026-01-01T12:00:00";
constexpr Key kTestKeys[] = {Key::right, Key::space, Key::up};

// Multiplying after each xor makes the order of the values count, and overflow simply wraps.
void mix(uint64_t& h, uint64_t v) {
  h ^= v;
  h *= 0x100000001b3ULL;
}

// Mixes the exact bits, so the smallest difference in a position changes the digest.
void mix_double(uint64_t& h, double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  mix(h, b);
}

bool game_over_shown(const World& w) {
  return w.exists<score_display>() || w.find_switched_off<score_display>();
}

// The picture a finished run settles on: the game-over screen slid in, no flash over it,
// no cat still falling (or rising) through the view.
bool game_over_stands(const World& w) {
  const score_display* screen = w.find_first<score_display>();
  if (!screen || !screen->slid_in() || w.exists<death_flash>()) return false;
  const player* cat = w.find_first<player>();
  // A cat that no longer exists counts as out of sight.
  return !cat || !cat->in_sight();
}

// Sets the touch and the keys to how the run found them, with no "began" or "released" left
// for the run's first frame to see.
void set_input(Input& in, const RunRecord& r) {
  in.begin_frame();  // whatever is still queued
  if (in.touch_held() && !r.touch_held) in.push({InputEvent::touch_up, r.touch_x, r.touch_y});
  if (!in.touch_held() && r.touch_held) in.push({InputEvent::touch_down, r.touch_x, r.touch_y});
  in.push({InputEvent::touch_move, r.touch_x, r.touch_y});
  // Only keys in the wrong state get an event, which also lets go of keys an earlier replay left
  // held.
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
    // Dead instances are skipped, but switched-off ones count, with their state mixed in. The
    // digest also depends on the order of the instances.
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
  // The saves a replay writes are thrown away: they stay in memory (the scratch folder only
  // names them), where on the disk each run's would cost new files and flushes.
  saves_ = std::make_unique<MemoryFileOps>();
  // The config gets a bare pointer, so saves_ must live as long as the app uses it.
  config.save_file_ops = saves_.get();
  DateTime start;
  parse_datetime(kReplayClock, start);
  // A fixed start time keeps the day of the replay out of its result.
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
  // Points at the caller's record for the length of this call only, and is cleared before
  // returning.
  record_ = &r;
  if (start(drawing))
    while (step()) {
    }
  record_ = nullptr;
  return outcome_;
}

bool RunReplayer::begin(const RunRecord& r, bool drawing) {
  // Copied, because the steps come after this call, when the caller's record may be gone.
  owned_ = r;
  record_ = &owned_;
  return start(drawing);
}

bool RunReplayer::start(bool drawing) {
  const RunRecord& r = *record_;
  outcome_ = ReplayOutcome{};
  playing_ = false;
  next_event_ = 0;
  frame_ = 0;
  after_ = 0;
  // This refusal and the next come before the world or the save is changed.
  if (r.build != kRunRulesBuild) {
    outcome_.refused = "unknown build " + r.build;
    return false;
  }
  if (!cat_by_sprite(double(r.cat))) {
    outcome_.refused = "unknown cat";
    return false;
  }
  App& app = *app_;
  World& w = app.world;
  Game& game = *app.game;
  w.drawing = drawing;
  game.save.dataMap.set(kKeyCharacterSelect, double(r.cat));
  game.save.dataMap.set(kKeyAdsOff, 0.0);
  // The lesson stands in the play room for a new player's save while it is offered.
  game.lesson_offered = r.lesson;
  // Without a lesson these keys can stay as they are: the room creates one only if it is offered
  // and the save is a new player's.
  if (r.lesson) {
    game.save.dataMap.set(kKeyHighScore, 0.0);
    game.save.dataMap.set(kKeyLessonDone, r.lesson_due ? 0.0 : 1.0);
  }
  // One short of kInterstitialEvery when the run is to open held, otherwise a fresh count.
  game.g.interstitial = r.ad_hold ? mastercontrol::kInterstitialEvery - 1 : 0;
  app.network.set_online(true);
  w.display_w = r.display_w;
  w.display_h = r.display_h;
  w.drop_async();
  w.set_frame_rate(r.frame_rate);
  set_input(w.input, r);
  const uint64_t seed = r.seed;
  // The controller seeds the random numbers while the room is being created, so the recorded seed
  // is supplied around start alone; later draws must not get it again.
  w.random.set_fresh_seed_source([seed] { return seed; });
  w.start("room_game");
  w.random.set_fresh_seed_source(nullptr);
  const mastercontrol* m = w.find_first<mastercontrol>();
  if (!m) {
    outcome_.refused = "the play room did not start";
    return false;
  }
  coins_at_start_ = m->coins_value;
  playing_ = true;
  return true;
}

bool RunReplayer::step() {
  if (!playing_) return false;
  const RunRecord& r = *record_;
  App& app = *app_;
  World& w = app.world;
  const int64_t frame = ++frame_;
  // Reached only when r.frames is below 1, as the frame equal to r.frames ends the replay further
  // down.
  if (frame > r.frames) {
    finish_outcome();
    return false;
  }
  // Let go before the frame runs, because the recorder noted the first frame after which the hold
  // was seen to be off.
  if (r.ad_hold && frame == r.ad_over) {
    if (mastercontrol* held = w.find_first<mastercontrol>()) held->give_run_back();
  }
  // Needs events in rising frame order from 1: one with an earlier frame would hold the cursor
  // there, and no later event would be played.
  for (; next_event_ < r.events.size() && r.events[next_event_].frame == frame; ++next_event_) {
    const RunEvent& e = r.events[next_event_];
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
        // This way out skips finish_outcome, so score, coins and digest are not filled in.
        outcome_.refused = "touch outside the view at frame " + std::to_string(frame);
        playing_ = false;
        return false;
      }
      w.input.push({InputEvent::Type(e.type), e.x, e.y});
    }
  }
  app.run_frame();
  // Audio moves on by the samples of the frame just run, so it keeps step with the frames and not
  // with real time.
  w.audio.advance(w.audio_samples_last_frame(), nullptr);
  outcome_.frames = frame;
  // Noted from the replayed input itself, so a record whose own flag is unset is still refused.
  for (Key k : kTestKeys)
    if (w.input.key_held(k) || w.input.key_pressed(k)) outcome_.test_keys = true;
  if (game_over_shown(w)) {
    outcome_.game_over = true;
    finish_outcome();
    return false;
  }
  // The record's last frame passed without a game over; game_over stays false, which
  // verification_refusal reports.
  if (frame == r.frames) {
    finish_outcome();
    return false;
  }
  return true;
}

// Returns true while another frame is wanted, and false at once if the picture already stands. The
// outcome is not touched, so score and digest remain those of the game over.
bool RunReplayer::play_on() {
  if (playing_ || !outcome_.game_over || !outcome_.refused.empty()) return false;
  World& w = app_->world;
  if (after_ >= kMostFramesAfter || game_over_stands(w)) return false;
  if (after_ == 0 && w.input.touch_held())  // the finger leaves the screen where it was
    w.input.push({InputEvent::touch_up, w.input.touch_view_x(), w.input.touch_view_y()});
  app_->run_frame();
  w.audio.advance(w.audio_samples_last_frame(), nullptr);
  ++after_;
  return !game_over_stands(w);
}

void RunReplayer::finish_outcome() {
  playing_ = false;
  World& w = app_->world;
  // Rounded just as the recorder rounds, so score and coins can be compared as whole numbers.
  outcome_.score = int64_t(std::llround(app_->game->g.climb_count));
  if (const mastercontrol* end = w.find_first<mastercontrol>())
    outcome_.coins = int64_t(std::llround(end->coins_value - coins_at_start_));
  outcome_.digest = world_digest(w);
}

bool RunReplayer::touch(double& x, double& y) const {
  const Input& in = app_->world.input;
  // x and y are left as they were when nothing is held.
  if (!in.touch_held()) return false;
  x = in.touch_view_x();
  y = in.touch_view_y();
  return true;
}

// Gives the first reason found, or "" when the replay bears out the claims. The refusal is tested
// first because the other fields may be unfilled then.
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
