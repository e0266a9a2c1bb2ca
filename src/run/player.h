// The player cat: it bounces by itself, straight up and down, on whatever solid course
// piece is under it; the player only slides the course. It dies rising into a solid piece,
// ends the run when it falls out of the bottom of the room, starts the stars phase on a
// landing with a score of exactly 200, and writes "screenshot.png" for sharing.
//
// Everything it does happens in its end step, after the course has been dragged and
// scrolled and after the frame's collisions; it moves whether or not the run is paused, so
// it bounces in place on its starting ledge until the first touch.
#pragma once
#include <string>

#include "core/game.h"

namespace mc {

// How the cat moves. The cat applies these each end step; the autopilot foresees the cat
// with the same numbers.
namespace cat_motion {
inline constexpr double kGravity = 0.3;
inline constexpr double kFallSpeedCap = 10;    // gravity is added while vsp is below this
inline constexpr double kJumpSpeed = 13;       // a bounce sets vsp to minus this
inline constexpr double kStarsJumpSpeed = 12;  // the bounce that starts the stars phase
inline constexpr double kStarsCruise = -6;     // the stars phase slows the climb to this ...
inline constexpr double kStarsSlowdown = 0.125;   // ... in 48 frames from the -12 bounce ...
inline constexpr double kStarsSpeedup = 0.00035;  // ... then climbs ever faster, without limit
}  // namespace cat_motion

// A landing at exactly this score starts the stars phase.
inline constexpr int kStarsScore = 200;

class player : public GameObject<player> {
 public:
  static constexpr std::string_view kName = "player";

  void on_create() override;
  void on_timer(int n) override;
  void on_end_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  // The first-run lesson (run/lesson.h) waits for the player with these. A held cat stands
  // still in the air: no gravity, no bounce, no collision and no move of its own (the
  // scrolls still carry it with the course), so its speed is kept for when it is let go
  // and it goes on exactly as it would have. Never held outside the lesson.
  void hold() { held_ = true; }
  void let_go() { held_ = false; }
  bool held() const { return held_; }
  // Some of the cat's picture lies in the view (a cat that fell out or rose away is gone
  // from sight before it is gone from the room).
  bool in_sight() const;

  double vsp = 0;          // vertical speed, pixels a frame; negative is upward
  double grav = cat_motion::kGravity;  // added to vsp each frame while vsp is below 10
  double jumpspeed = cat_motion::kJumpSpeed;  // a bounce sets vsp to minus this (the generator raises it)
  int climb_100 = 0;       // the stars phase has begun
  int increase_speed = 0;  // stars phase: the slow-down to -6 is over, the climb speeds up
  int death = 0;           // struck a piece from below
  int wait = 0;            // frames spent below the bottom of the room
  int screenshot = 0;      // a screenshot has been scheduled
  double char_sprite = 2;  // sprite number of the chosen cat
  int picture_frame = 0;   // the frame of the cat's picture set shown (0-4 up, 5-9 down, 10 hit)

 private:
  void stars_shaping();
  void keep_stars_scroll();
  void bounce();
  void collide_ahead();
  void pick_picture_frame();
  void below_room();
  void die();
  bool solid_at(double dy) const;
  void save_screenshot(bool with_strike_picture);
  Box drawn_box() const;
  std::string sprite_name_;
  bool held_ = false;
};

// The white flash over the whole view at the strike: drawn at opacities 1, 0.8, 0.6, 0.4
// and 0.2, then gone.
class death_flash : public GameObject<death_flash> {
 public:
  static constexpr std::string_view kName = "death_flash";

  void on_create() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double alpha = 1;

 private:
  int draws_ = 0;
};

// The cat's collision box relative to its (x, y), from the reference picture's box as the
// cat is drawn (stretched, bottom edge at y + 45), or kCatMaskFallback when the reference
// picture has no box.
Box cat_mask(const Sprite& reference);

// Used only while the reference picture has no box (missing art): the box the 20 x 20
// reference cat has today, as drawn (100 x 100, left edge at x - 48): 50 pixels around the
// drawing's middle line x + 2, from the crown at y - 35 down to the feet on the bottom
// edge, y + 45.
inline constexpr Box kCatMaskFallback{-23, -35, 27, 45};

}  // namespace mc
