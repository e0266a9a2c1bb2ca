// The leaderboards screen `leaderboards`, over the game-over screen: the player's lifetime
// figures (best score, total climbs, total falls, owned cats out of 62), the game services'
// buttons (sign in while signed out; the platform's leaderboard and achievements views
// while signed in) and a share button that shares a picture of the figures.
//
// The sign-in state shown is read once on opening; afterwards only the check 30 frames
// after a tap on sign in changes it (a sign-in that takes longer leaves the signed-out look
// until the screen is opened again). Back (button or key) wakes the game-over screen.
#pragma once
#include <filesystem>
#include <string>

#include "core/game.h"
#include "ui/button.h"
#include "ui/screen.h"
#include "ui/depths.h"

namespace mc {

// Over the game-over screen (-100), with the other screens opened from it.
inline constexpr int kLeaderboardsDepth = depths::kScreen;

// The four lifetime figures as the screen and its picture show them.
struct LifetimeFigures {
  std::string high_score, total_climbs, total_falls, total_cats;
};

// Draws the labels and figures around (c, m): the screen's centre, or the picture's.
// With `floor_rows` every row's y is floored (the picture's whole-pixel rows).
void draw_lifetime_figures(Draw& d, World& w, const LifetimeFigures& f, double c, double m,
                           bool floor_rows);

// Composes the figures picture over `file`: the background, the game logo and the figures.
// False (and logged) when it cannot be written.
bool compose_figures_picture(World& w, const std::filesystem::path& file, const LifetimeFigures& f);

class leaderboards : public Screen<leaderboards> {
 public:
  static constexpr std::string_view kName = "leaderboards";
  static constexpr int kSignInCheckTimer = 0;
  static constexpr int kSignInCheckFrames = 30;

  leaderboards();

  void on_create() override;
  void on_timer(int n) override;
  void describe(FieldWriter& out) const override;

  int logged_in = 0;  // 1: signed in (fixed on opening, then only by the sign-in check)
  int login_index = 0, leaderboard_index = 0, achievement_index = 0, share_index = 0;
  int device_os = 0;  // 0 on iOS, 1 elsewhere: the game-services icon's frame
  std::string share_button_spr;
  LifetimeFigures figures;
  // Half the drawn width of each figure, for centring it.
  int high_score_x = 0, total_climbs_x = 0, total_falls_x = 0, total_cats_x = 0;

 protected:
  void screen_step() override;
  void screen_draw(Draw& d) override;

 private:
  void layout() override;
  void sign_in();
  void open_view(void (GameServices::*view)());
  void share_figures();

  Button login_, leaderboard_, achievement_, share_;
};

}  // namespace mc
