#include "game/autopilot.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "boot/curtains.h"
#include "game/game.h"
#include "results/score_display.h"
#include "run/player.h"
#include "run/wall.h"

namespace mc {

namespace {

// A row is worth aligning when its gap is off the cat by more than this.
constexpr double kAimTolerance = 3;
// Rows are moved only while the cat is clear of them: a ledge dragged into a rising cat
// kills it. The cat's box reaches 35 above and 45 below its y; a ledge's solid band 15
// above and 50 below its row's y.
constexpr double kSafeHeightAboveCat = 35 + 50 + 10;
constexpr double kClearBelowCat = 45 + 15 + 5;
// How far the cat should land from the gap's edge.
constexpr double kLandingMargin = 120;
// Frames between taps on the game-over screen and after a drag.
constexpr int kTapPause = 12;
constexpr int kDragPause = 2;
// Where the finger goes for "play again": right of the strip's centre, low in the strip.
constexpr double kPlayAgainRightOfCentre = 100;
constexpr double kPlayAgainAboveBottom = 60;
// Ledges are 840 wide, centred on their x: a row's gap is between the two halves.
constexpr double kLedgeHalfWidth = 420;

}  // namespace

double Autopilot::Row::gap_centre() const {
  return ((left + kLedgeHalfWidth) + (right - kLedgeHalfWidth)) / 2;
}

double Autopilot::Row::gap_half() const {
  return ((right - kLedgeHalfWidth) - (left + kLedgeHalfWidth)) / 2;
}

void Autopilot::tap(World& w, double view_x, double view_y) {
  w.input.push({InputEvent::touch_down, view_x, view_y});
  finger_down_ = true;
}

void Autopilot::release(World& w) {
  w.input.push({InputEvent::touch_up, w.input.touch_view_x(), w.input.touch_view_y()});
  finger_down_ = false;
}

void Autopilot::plan(World& w) {
  if (finger_down_ && !drag_) {
    release(w);
    wait_ = std::max(wait_, 1);
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (w.room() != "room_game" || !w.game) {
    drag_.reset();
    run_counted_ = false;
    return;
  }
  if (w.exists<score_display>() || w.find_switched_off<score_display>()) {
    drag_.reset();
    plan_game_over(w);
    return;
  }
  if (w.game->g.paused == 1) {
    run_counted_ = false;
    // The first held touch starts the run (the tap is ignored while an ad is due).
    tap(w, w.view.w / 2.0, w.view.h * 0.9);
    return;
  }
  if (!run_counted_) {
    run_counted_ = true;
    ++runs_started_;
  }
  plan_run(w);
}

void Autopilot::plan_game_over(World& w) {
  if (w.exists<goto_room>()) return;
  score_display* sd = w.find_first<score_display>();
  if (!sd || sd->start_displace != 1 || sd->displace > 0) return;
  tap(w, w.view.w / 2.0 + kPlayAgainRightOfCentre, w.view.h - kPlayAgainAboveBottom);
  wait_ = kTapPause;
}

void Autopilot::plan_run(World& w) {
  if (drag_) {
    Drag& d = *drag_;
    if (d.step == 1) {
      w.input.push({InputEvent::touch_move, d.x + d.shift / 2, d.y});
      d.step = 2;
    } else {
      release(w);
      drag_.reset();
      wait_ = kDragPause;
    }
    return;
  }
  player* cat = w.find_first<player>();
  if (!cat || cat->death == 1) return;

  // The rows of ledges as a player sees them: the two halves and the gap between.
  std::map<double, Row> rows;
  w.for_each<wall>([&](wall& l) {
    auto [it, fresh] = rows.try_emplace(l.y, Row{l.x, l.x});
    if (!fresh) {
      it->second.left = std::min(it->second.left, l.x);
      it->second.right = std::max(it->second.right, l.x);
    }
  });
  const Row* below = nullptr;  // the row the cat will come down on
  double below_y = 0;
  const Row* above = nullptr;  // the row the cat will rise into next
  double above_y = 0;
  for (const auto& [y, row] : rows) {
    if (row.left == row.right) continue;  // a single piece: nothing this pilot aims
    if (y >= cat->y + kClearBelowCat && !below) {
      below = &row;
      below_y = y;
    }
    if (y <= cat->y - kSafeHeightAboveCat) {
      above = &row;
      above_y = y;
    }
  }
  // First the floor: a gap just passed is still under the cat, so slide a ledge under it.
  if (below) {
    const double off = cat->x - below->gap_centre();
    const double need = below->gap_half() + kLandingMargin;
    if (std::fabs(off) < need) {
      // Move the gap aside, whichever way is shorter.
      const double shift = off >= 0 ? -(need - off) : (need + off);
      start_drag(w, below_y, shift);
      return;
    }
  }
  // Then the ceiling: line the next gap up with the cat.
  if (above) {
    const double shift = cat->x - above->gap_centre();
    if (std::fabs(shift) > kAimTolerance) start_drag(w, above_y, shift);
  }
}

void Autopilot::start_drag(World& w, double row_y, double shift) {
  // Keep the finger on the screen for the whole move.
  const double finger = std::clamp(w.view.w / 2.0 - shift / 4, 10.0, w.view.w - 10.0);
  drag_ = Drag{finger, row_y - w.view.y, shift, 1};
  tap(w, drag_->x, drag_->y);
}

}  // namespace mc
