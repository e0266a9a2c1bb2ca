// The run controller: one per run, standing in the play room for as long as it lives.
// It sets up the view, keeps the coin balance shown in the HUD, decides whether the run
// opens with an interstitial, holds the run paused until the first held touch, rotates the
// music, fades in the run from a light-grey cover and draws the score and the coin count.
#pragma once
#include <string>

#include "core/game.h"
#include "platform/audio.h"
#include "ui/depths.h"

namespace mc {

class mastercontrol : public GameObject<mastercontrol> {
 public:
  static constexpr std::string_view kName = "mastercontrol";
  // The HUD stands in front of every course piece, also one created after the controller
  // that keeps the default depth 0, and behind every screen (the game-over screen at -100).
  static constexpr int kDepth = depths::kHud;
  // Runs between interstitials: a run opens held for one once this many entries are counted.
  static constexpr int kInterstitialEvery = 8;

  void on_create() override;
  void on_timer(int n) override;
  void on_key_pressed(Key k) override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  // The interstitial is over (closed, failed to show, or never heard of): the run waits for
  // its first touch again, the sound as the setting wants it. An ad that was not yet due is
  // not shown any more. False, changing nothing, when the run is not held for an ad.
  bool give_run_back();

  // All set on creation.
  double coins_value = 0;  // the HUD's coin balance; only economy/coins.h changes it
  double coins_alpha = 1;  // opacity of the coin count
  int wait = 0;            // frames before the coin count starts to fade
  double blue_alpha = 1;   // opacity of the light-grey cover
  double value = 0;        // countdown to a pending interstitial, 0.5 a frame
  int show_interstitial = 0;
  int ad_pause = 0;        // the run is held for an interstitial that has not closed
  SoundHandle music = 0;
  std::string music_name;

 private:
  void start_track(int index);
  int track_ = -1;
};

// Sets up the view for the display and puts its bottom edge on the camera-bottom marker
// (when there is one); also sizes the frame image. Start-up and the run controller share it.
void setup_view_and_rendering(World& w);

// The HUD's anchors, where its texts start; the game-over screen and the tests place theirs
// from the same. The run score's row lies a fifth of the way down the view; its digits
// (drawn 50 wide) are centred, nudged right a little, and stand 25 above the row. The coin
// count ends near the top-right corner and grows to the left by a digit's room.
struct HudPlace {
  double x, y;
};
double hud_score_row(const View& v);
HudPlace hud_score_place(const View& v, size_t digits);
HudPlace hud_coins_place(const View& v, size_t digits);

// The coin counter as every screen shows it: "*" + balance + "$" at the view's top right,
// growing leftwards by a digit's room. Drawn at the opacity `d` holds.
void draw_coin_counter(Draw& d, World& w, double coins);

}  // namespace mc
