// The game-over screen and the marker it leaves while it draws the score itself.
//
// `score_display` is created by the cat at the end of a run, at (0, 0). On creation it books
// the run (best score, lifetime totals, game-service posts, coin balance) and saves; then it
// waits 30 frames, slides in its offer banners and the strip of five buttons (play again,
// cat select, share, settings, leaderboards) and answers the touch. Overlays opened from
// here switch it off and on again and write some of its fields directly (marked *).
#pragma once
#include <string>

#include "game/game.h"
#include "results/banners.h"
#include "services/share.h"

namespace mc {

class score_display : public GameObject<score_display> {
 public:
  static constexpr std::string_view kName = "score_display";

  // Timers the overlays set: the free gift restarts the slide-in with kStartTimer at 2
  // frames; the ad glue ends the video wait early with kRewardWaitTimer at 1 frame.
  static constexpr int kStartTimer = 0;
  static constexpr int kLightTimer = 1;
  static constexpr int kRewardWaitTimer = 2;

  void on_create() override;
  void on_async(const AsyncEvent& e) override;
  void on_timer(int n) override;
  void on_step() override;
  void on_end_step() override;
  void on_draw(Draw& d) override;
  void on_room_end() override;
  void describe(FieldWriter& out) const override;

  std::string buttons_spr;   // the strip picture: iOS or other-systems variant
  int highscore_index = 0;   // first frame of the new-best animation
  double high_score = 0;     // best score shown
  int high_scoreTRUE = 0;    // this run set a new best

  // Which offers were chosen: free gift, earn coins, open cat box, coins to go, gift
  // countdown, turn off ads.
  int award_banner = 0, rewardad_banner = 0, winprize_banner = 0, ctogo_banner = 0,
      timetogo_banner = 0, adsoff_banner = 0;
  // Each chosen banner's slot offset (0, 95, 190).
  double award_banner_y = 0, rewardad_banner_y = 0, winprize_banner_y = 0, ctogo_banner_y = 0,
         timetogo_banner_y = 0, adsoff_banner_y = 0;
  // * The banner is drawn and can be hit.
  int draw_award_banner = 0, draw_rewardad_banner = 0, draw_winprize_banner = 0,
      draw_ctogo_banner = 0, draw_timetogo_banner = 0, draw_adsoff_banner = 0;
  double banner_ydisplace = 0;  // the banner block moves up by this much

  int start_displace = 0;          // * 1 once the slide-in runs and input is taken
  double displace = 1000;          // * sideways offset of banner texts and buttons
  double buttons_displace = 250;   // * downward offset of the strip
  double banner_displace = 4;      // * half height of each band, opens to 40
  int banner_light = 0;            // blink, added to the banner buttons' frames
  int button_index = 0;            // pressed strip button, 0 = none
  int award_index = 0, rewardad_index = 0, winprize_index = 0, adsoff_index = 0;  // 0 up, 2 held

  int award_return = 0;          // * the gift was opened: its banner counts down instead
  int rewardad_wait = 0;         // * a rewarded video is showing: the screen stands still
  int rewardad_wait_return = 0;  // * the ad network said the video is showing
  int rewardad_return = 0;       // * the video's 20 coins were paid
  int unlockcat_return = 0;      // * the cat box left fewer than 100 coins
  int adsoff_button = 0;         // the ads-off explanation replaces its banner
  int mouse_start = 0;           // the finger was down at creation: its release is swallowed
  int screenshot_create = 0;     // the share picture has been composed
  int time_get = 0;              // the gift countdown has been computed
  int timer_hour = 0, timer_minute = 0;
  double ctogo_no = 0;           // coins still missing for a cat box
  double width = kShareAnchorWidth, height = kShareAnchorHeight;  // the share popover's anchor size

 private:
  void book_run();
  void choose_and_place_banners();
  void slide_in();
  void handle_touch();
  void act_on_release(double x, double y);
  void press_banner(Banner b);
  void press_strip(int button);
  void share_run_picture();
  void settle_banners();
  void ensure_countdown();
  bool shown() const;
  bool offers_button(Banner b) const;
  bool content_drawn(Banner b) const;
  double coin_counter() const;
  void draw_bands(Draw& d);
  void draw_banner_contents(Draw& d);
  void draw_strip(Draw& d);

  double shake_frame_ = 0;     // the new-best animation's clock, 1 every 4 frames
  double loadicon_frame_ = 0;  // the loading icon's clock, 1 every 8 frames
  std::string countdown_text_;
};

class scoredisplayexists : public GameObject<scoredisplayexists> {
 public:
  static constexpr std::string_view kName = "scoredisplayexists";
};

}  // namespace mc
