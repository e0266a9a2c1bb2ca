/*
 * Watches a running game and builds the record of the current run. before_frame turns the display
 * size and the queued input into events, and after_frame looks at the result: a new controller
 * starts a record, a game over hands it back. The two must bracket every frame, since the input
 * has to be read while it is still queued.
 */
#include "app/run_recorder.h"

#include <cmath>

#include "core/cat_lookup.h"
#include "results/score_display.h"
#include "run/lesson.h"
#include "run/mastercontrol.h"

namespace mc {

namespace {

// The desktop's test keys: any use of them in a run marks its record.
constexpr Key kTestKeys[] = {Key::right, Key::space, Key::up};

bool game_over_shown(const World& w) {
  // A score_display that is switched off counts as well.
  return w.exists<score_display>() || w.find_switched_off<score_display>();
}

}  // namespace

void RunRecorder::begin_run(World& w, int64_t controller) {
  const mastercontrol* m = w.find_first<mastercontrol>();
  controller_ = controller;
  recording_ = true;
  // The controller is first seen after the frame in which it appeared, so the run's frame 1 is the
  // next one.
  first_frame_ = w.frame() + 1;
  // The claim is a difference: 120 coins at the start and 135 at the end make 15.
  coins_at_start_ = m->coins_value;
  record_ = RunRecord{};
  record_.display_w = shown_w_ = w.display_w;
  record_.display_h = shown_h_ = w.display_h;
  record_.cat = int64_t(chosen_cat_sprite(game_of(w).save.dataMap));
  record_.seed = w.random.last_seed();
  record_.frame_rate = w.frame_rate();
  record_.ad_hold = m->ad_pause == 1 || m->show_interstitial == 1;
  record_.touch_held = w.input.touch_held();
  record_.touch_x = touch_x_ = w.input.touch_view_x();
  record_.touch_y = touch_y_ = w.input.touch_view_y();
  for (int k = 0; k < kKeyCount; ++k)
    if (w.input.key_held(Key(k))) record_.keys_held |= uint8_t(1u << k);
  if (const lesson* l = w.find_first<lesson>()) {
    record_.lesson = true;
    record_.lesson_due = l->teaching == 1;
  }
}

void RunRecorder::before_frame(const World& w) {
  if (!recording_) return;
  // The number run_frame gives once the frame has run: with first_frame_ 501 and the world at 500,
  // this is 1.
  const int64_t at = w.frame() + 1 - first_frame_ + 1;  // the run's frame about to run
  if (w.display_w != shown_w_ || w.display_h != shown_h_) {
    shown_w_ = w.display_w;
    shown_h_ = w.display_h;
    RunEvent e;
    e.frame = at;
    e.type = RunEvent::display;
    e.w = shown_w_;
    e.h = shown_h_;
    record_.events.push_back(e);
  }
  const std::vector<InputEvent>& queued = w.input.queued();
  for (size_t i = 0; i < queued.size(); ++i) {
    const InputEvent& in = queued[i];
    RunEvent e;
    e.frame = at;
    if (in.type == InputEvent::key_down || in.type == InputEvent::key_up) {
      e.type = in.type == InputEvent::key_down ? RunEvent::key_down : RunEvent::key_up;
      e.key = int(in.key);
      record_.events.push_back(e);
      continue;
    }
    if (in.type == InputEvent::touch_move) {
      // A move only sets the position, which a later touch event of the frame sets again.
      bool overwritten = false;
      for (size_t j = i + 1; j < queued.size() && !overwritten; ++j)
        overwritten = queued[j].type <= InputEvent::touch_up;
      // touch_x_ and touch_y_ hold the last recorded position and stay put when a move is dropped,
      // so later moves are compared with what a replay will have seen.
      if (overwritten || (in.x == touch_x_ && in.y == touch_y_)) continue;
    }
    // The cast needs both enums to number the touch types alike.
    e.type = RunEvent::Type(in.type);
    e.x = touch_x_ = in.x;
    e.y = touch_y_ = in.y;
    record_.events.push_back(e);
  }
}

std::optional<RunRecord> RunRecorder::after_frame(World& w, const Game& g) {
  const mastercontrol* m = w.find_first<mastercontrol>();
  if (!m) {
    recording_ = false;  // the room went without a game over: nothing to claim
    return std::nullopt;
  }
  // A new id means a new run; a record still unfinished is thrown away by begin_run.
  if (m->id() != controller_) {
    begin_run(w, m->id());
    return std::nullopt;
  }
  // controller_ keeps its value after a run ends, so the same controller does not start a second
  // record.
  if (!recording_) return std::nullopt;
  const int64_t frame = run_frame(w);
  if (frame > kMaxRunFrames) {
    recording_ = false;  // longer than any record holds: this run goes unrecorded
    return std::nullopt;
  }
  // Testing for 0 keeps the first frame in which both holds are off.
  if (record_.ad_hold && record_.ad_over == 0 && m->ad_pause == 0 && m->show_interstitial == 0)
    record_.ad_over = frame;
  for (Key k : kTestKeys)
    if (w.input.key_held(k) || w.input.key_pressed(k)) record_.test_keys = true;
  if (!game_over_shown(w)) return std::nullopt;
  record_.frames = frame;
  record_.score = int64_t(std::llround(g.g.climb_count));
  record_.coins = int64_t(std::llround(m->coins_value - coins_at_start_));
  recording_ = false;  // recorded; the next run controller starts the next record
  return std::move(record_);
}

}  // namespace mc
