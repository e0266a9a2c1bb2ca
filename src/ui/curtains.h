// The two curtains of the play room and the picture they share with the logo splash: a
// full-view rectangle in the curtain colour and the game logo, which stands on the same spot
// in every room, so it seems to stay put across the room changes.
//
//   goto_start  the opening curtain of every run: the logo waits in the middle until the
//               first touch and then slides off to the right with the slide hint, while the
//               rectangle fades away after half a second.
//   goto_room   the closing curtain that every play button creates at (0, 0): the logo
//               slides in from the left, the rectangle fades in, the sound fades out, and the
//               play room starts afresh.
#pragma once
#include <string_view>

#include "core/game.h"
#include "platform/canvas.h"
#include "platform/draw.h"
#include "platform/view.h"
#include "ui/depths.h"

namespace mc {

// Curtains are drawn in front of everything in the play room: the course, the HUD (the run
// controller at depth 0 draws the score, the coin count and its grey cover) and the
// game-over screen and its overlays. The logo has to stand at full strength across the room
// change, and the closing curtain has to cover whichever screen started the next run.
inline constexpr int kCurtainDepth = depths::kCurtains;

inline constexpr Color kCurtainColor{226, 185, 139};
inline constexpr std::string_view kSprGotoLogo = "spr_goto_logo";
inline constexpr std::string_view kSprSlide = "spr_slide";

// The curtain rectangle over the whole view, at `alpha`. Leaves d.alpha at 1.
void draw_curtain_rect(Draw& d, const View& v, double alpha);
// The game logo at the curtain position shifted right by `shift` (left when negative), at
// `alpha`. Leaves d.alpha at 1.
void draw_curtain_logo(Draw& d, World& w, double shift, double alpha);

// An opacity moved by `step` and kept within 0..1. Whole numbers are reached exactly:
// repeated steps of 0.05 or 0.025 land a hair off 0 and 1, which would cost a frame.
double fade_step(double alpha, double step);
// `v` moved to the nearest whole number when it is within rounding noise of it.
double snap_whole(double v);

class goto_start : public GameObject<goto_start> {
 public:
  static constexpr std::string_view kName = "goto_start";

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double offset = 0;      // the curtain's slide to the right
  double rect_alpha = 1;  // the curtain rectangle's opacity
  int fading = 0;         // 1 once the rectangle has begun to fade
  double hint_frame = 0;  // the slide hint's animation frame
};

// The opening curtain's logo still stands on its spot (before the run's first touch sends
// it off): the run's score, which stands behind the logo in the usual view, is not drawn
// then, so that a taller view, where the logo sits lower, shows no "0" above it.
bool title_logo_standing(const World& w);

class goto_room : public GameObject<goto_room> {
 public:
  static constexpr std::string_view kName = "goto_room";

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double offset = 0;       // how far left of its place the logo still is
  double rect_alpha = 0;   // the curtain rectangle's opacity
  double volume_ramp = 0;  // the master volume on its way down; below 0 every sound stops
  int waiting = 0;         // 1 once the curtain is closed and the room change is timed
};

}  // namespace mc
