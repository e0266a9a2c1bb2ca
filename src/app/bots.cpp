#include "app/bots.h"

#include <algorithm>

#include "core/game.h"
#include "results/score_display.h"
#include "run/player.h"
#include "run/starting_layout.h"

namespace mc {

namespace {

// Its own generator: the run's seed, told apart from the game's own use of it.
constexpr uint64_t kBotSeedSalt = 0x5eed'b075;

// Between drags it waits a random number of frames from this range (a fifth of a second
// to a second), and a drag lasts a random number of frames from the other.
constexpr int kLeastWait = 12, kMostWait = 60;
constexpr int kShortestDrag = 3, kLongestDrag = 12;
// The finger travels at most this share of the view's width either way (the row moves
// twice as far).
constexpr double kMostTravel = 0.5;
constexpr double kFingerInset = 6;  // from the view's edges

// Where the first held touch, the one that starts the run, goes.
constexpr double kStartTapX = 0.5, kStartTapY = 0.9;  // shares of the view

}  // namespace

std::optional<BotKind> bot_from_name(std::string_view name) {
  for (size_t i = 0; i < kBotNames.size(); ++i) {
    if (kBotNames[i] == name) return BotKind(i);
  }
  return std::nullopt;
}

SliderBot::SliderBot(BotKind kind, uint64_t seed) : kind_(kind), random_(seed ^ kBotSeedSalt) {}

void SliderBot::plan(World& w) {
  const View& v = w.view;
  if (!drag_ && finger_down_) {
    w.input.push({InputEvent::touch_up, w.input.touch_view_x(), w.input.touch_view_y()});
    finger_down_ = false;
    return;
  }
  if (w.room() != "room_game" || !w.shared || w.exists<score_display>() ||
      w.find_switched_off<score_display>()) {
    drag_.reset();
    return;
  }
  if (game_of(w).g.paused == 1) {
    w.input.push({InputEvent::touch_down, v.w * kStartTapX, v.h * kStartTapY});
    finger_down_ = true;
    return;
  }
  if (drag_) {
    Drag& d = *drag_;
    ++d.done;
    const double x = d.x0 + (d.x1 - d.x0) * double(d.done) / double(d.frames);
    w.input.push({InputEvent::touch_move, x, d.y});
    if (d.done >= d.frames) drag_.reset();  // lifted on the next frame
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  start_drag(w);
}

double SliderBot::finger_height(const World& w) {
  const View& v = w.view;
  if (kind_ == BotKind::one_row) return std::clamp(kStartLedgeY - v.top(), kFingerInset, v.h - kFingerInset);
  return random_.random_range(kFingerInset, v.h - kFingerInset);
}

void SliderBot::start_drag(World& w) {
  const View& v = w.view;
  Drag d;
  d.y = finger_height(w);
  d.x0 = random_.random_range(kFingerInset, v.w - kFingerInset);
  const double travel = random_.random_range(-kMostTravel, kMostTravel) * v.w;
  d.x1 = std::clamp(d.x0 + travel, kFingerInset, v.w - kFingerInset);
  d.frames = kShortestDrag + random_.irandom(kLongestDrag - kShortestDrag);
  drag_ = d;
  wait_ = kLeastWait + random_.irandom(kMostWait - kLeastWait);
  w.input.push({InputEvent::touch_down, d.x0, d.y});
  finger_down_ = true;
}

}  // namespace mc
