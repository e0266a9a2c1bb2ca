// The first-run lesson: a new player learns the one rule by doing it. For the first rows of
// a run the game waits for them instead of ending the run:
//
//   - when the cat, through a gap and falling back, is about to drop through that row's gap
//     again, it hangs in the air just over the row while no ledge of the row is under it; a
//     ghost finger shows the slide and two lines say it ("SLIDE THIS ROW / UNDER THE CAT").
//     It falls on as soon as a ledge is under it.
//   - when, rising, it is about to strike the row above, it hangs below that row the same
//     way ("SLIDE THE GAP / OVER THE CAT") and rises on once the way is clear.
//
// The cat hangs only at the last moment, so a player who does it right never sees it wait.
// After kLessonRows points and the landing that follows, "lesson_done" is saved and the run
// goes on at its normal pace; every rule is as it always is. A small SKIP button ends it at
// once (and saves it as done).
//
// The lesson object stands in the play room only when the lesson is offered (the window and
// the page; the headless runner with --lesson) and the save is a new player's: a best score
// above kNewPlayerBest never sees it. For a new player the game-over screen of a run that
// ended at kNewPlayerBest or less also says in one line why the cat fell.
//
// It changes the cat only through player::hold and player::let_go, and no other piece.
#pragma once
#include <string_view>

#include "core/game.h"
#include "ui/button.h"
#include "ui/depths.h"

namespace mc {

class player;

// The rows taught: the lesson ends with the landing after this many points.
inline constexpr int kLessonRows = 3;
// Above this best score a player knows the rule: no lesson, no game-over tip.
inline constexpr double kNewPlayerBest = 5;

// Whether this save belongs to a new player (best score kNewPlayerBest or less).
bool new_player(const ValueMap& dataMap);
// Whether the lesson still waits for this save's player: new, and not yet through it.
bool lesson_due(const ValueMap& dataMap);

class lesson : public GameObject<lesson> {
 public:
  static constexpr std::string_view kName = "lesson";
  // In front of the course, the HUD and the game-over screen (the tip stands in the
  // screen's empty middle), behind every overlay screen, the death flash and the curtains.
  static constexpr int kDepth = depths::kLesson;

  // What the lesson waits for while the cat hangs.
  enum Wait { wait_none = 0, wait_ledge_under = 1, wait_gap_over = 2 };
  // Why a quick run ended, for the game-over tip.
  enum Tip { tip_none = 0, tip_fell_through = 1, tip_struck_ledge = 2 };

  lesson();
  void on_create() override;
  void on_step() override;
  void on_end_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  int teaching = 0;    // 1 while the lesson still waits for the player in this run
  int waiting = 0;     // a Wait: the cat hangs until the player has done it
  double cue_row_y = 0;  // the top of the row the cue shows the slide of (while waiting)
  double cue_move = 0;   // how far that row must slide, room pixels (+ right, - left)
  int cue_frames = 0;  // frames the cue has been shown (its animation clock)
  int waits = 0;       // times the lesson has waited in this run
  int tip = tip_none;  // the game-over tip shown, once the run has ended
  int skip_look = 0;   // the SKIP button's look: 0 up, 1 held

 private:
  void teach(player& cat);
  void finish();
  void choose_tip();
  void draw_cue(Draw& d) const;
  void draw_skip(Draw& d) const;
  void draw_tip(Draw& d) const;
  bool skip_shown() const;
  void follow_skip();

  bool new_player_ = false;  // read when the run began, before it books a best score
  bool was_falling_ = false;  // the cat fell since the last bounce (a bounce ends a landing)
  double press_x_ = 0;        // where the cue's finger presses the row
  bool skip_armed_ = false;
  bool skip_was_shown_ = false;  // SKIP was shown in the frame before   // the touch went down on SKIP while it was shown
  Button skip_;
};

}  // namespace mc
