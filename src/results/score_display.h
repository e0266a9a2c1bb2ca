// The game-over screen and the marker it leaves while it draws the score itself.
//
// `score_display` is created by the cat at the end of a run, at (0, 0). On creation it books
// the run (results/run_booking.h) and chooses its offer banners (results/banners.h); then it
// waits 30 frames, slides in the banners and the strip of five buttons (play again, cat
// select, share, settings, leaderboards) and answers the touch. Overlays opened from here
// stand over it (ui/screen.h) and tell it their outcome through the functions under
// "what the overlays hand back"; the ad network's word comes through the rewarded_video_*
// functions.
#pragma once
#include <array>
#include <string>

#include "results/banners.h"
#include "services/share.h"
#include "ui/screen.h"

namespace mc {

class score_display : public Screen<score_display> {
 public:
  static constexpr std::string_view kName = "score_display";

  // Timers: the slide-in's start, the banner blink, the rewarded-video wait.
  static constexpr int kStartTimer = 0;
  static constexpr int kLightTimer = 1;
  static constexpr int kRewardWaitTimer = 2;

  score_display();

  // --- what the overlays opened from here hand back (their notes, read in on_note) ---
  // The free gift was opened and closed: the gift banner counts down and the slide-in plays
  // again, starting 2 frames on.
  void gift_closed();
  // The cat box closed after a box was opened; `saved_coins` is the balance it left. Below
  // a cat box's price the open-cat-box banner goes.
  void cat_box_closed(double saved_coins);
  // The ad network's word on the rewarded video that the earn-coins banner asked for.
  void rewarded_video_showing();   // it shows: the wait no longer gives up
  void rewarded_video_failed();    // it failed to show: the wait ends next frame
  void rewarded_video_paid();      // it paid: the banner says so and no longer reacts
  void rewarded_video_unpaid();    // it ended without a reward: the banner offers it again
  // A video was asked for and its result has not come yet, also after the wait gave up on
  // it: a video the network reports as watched still pays while this screen stands.
  bool reward_result_due() const { return rewardad_wait == 1 || rewards_due_ > 0; }

  void on_create() override;
  void on_timer(int n) override;
  void on_end_step() override;
  void on_room_end() override;
  void describe(FieldWriter& out) const override;
  bool waiting() const override { return rewardad_wait == 1; }
  // The top of the button strip once it has slid in (nothing of the screen stands below it
  // but the strip itself).
  double strip_top() const;
  // The slide-in has ended: the screen stands as it stays (only the blink and the new-best
  // shake still move).
  bool slid_in() const { return slide.ended(); }

  std::string buttons_spr;   // the strip picture: iOS or other-systems variant
  int highscore_index = 0;   // first frame of the new-best animation
  double high_score = 0;     // best score shown
  int high_scoreTRUE = 0;    // this run set a new best

  // The offer banners, in Banner order, and how far their block moves up.
  BannerStates banners{};
  double banner_ydisplace = 0;
  BannerSlide slide;
  int banner_light = 0;    // blink, added to the banner buttons' frames
  int button_index = 0;    // the strip's look: the held strip button, 0 = none

  int award_return = 0;          // the gift was opened: its banner counts down instead
  int rewardad_wait = 0;         // a rewarded video is showing: the screen waits
  int rewardad_wait_return = 0;  // the ad network said the video is showing
  int rewardad_return = 0;       // the video's 20 coins were paid
  int unlockcat_return = 0;      // the cat box left fewer than 100 coins
  int adsoff_button = 0;         // the ads-off explanation replaces its banner
  int mouse_start = 0;           // the finger was down at creation: its release is swallowed
  int screenshot_create = 0;     // the share picture has been composed
  int time_get = 0;              // the gift countdown has been computed
  int timer_hour = 0, timer_minute = 0;
  double ctogo_no = 0;           // coins still missing for a cat box
  double width = kShareAnchorWidth, height = kShareAnchorHeight;  // the share popover's anchor size

  // Read-only names of the slide and the banner table, as the dumps list them.
  const int& start_displace = slide.start_displace;
  const double& displace = slide.displace;
  const double& buttons_displace = slide.buttons_displace;
  const double& banner_displace = slide.banner_displace;
  const int& award_banner = banners[size_t(Banner::award)].chosen;
  const int& rewardad_banner = banners[size_t(Banner::rewardad)].chosen;
  const int& winprize_banner = banners[size_t(Banner::winprize)].chosen;
  const int& ctogo_banner = banners[size_t(Banner::ctogo)].chosen;
  const int& timetogo_banner = banners[size_t(Banner::timetogo)].chosen;
  const int& adsoff_banner = banners[size_t(Banner::adsoff)].chosen;
  const double& award_banner_y = banners[size_t(Banner::award)].y;
  const double& rewardad_banner_y = banners[size_t(Banner::rewardad)].y;
  const double& winprize_banner_y = banners[size_t(Banner::winprize)].y;
  const double& ctogo_banner_y = banners[size_t(Banner::ctogo)].y;
  const double& timetogo_banner_y = banners[size_t(Banner::timetogo)].y;
  const double& adsoff_banner_y = banners[size_t(Banner::adsoff)].y;
  const int& draw_award_banner = banners[size_t(Banner::award)].draw;
  const int& draw_rewardad_banner = banners[size_t(Banner::rewardad)].draw;
  const int& draw_winprize_banner = banners[size_t(Banner::winprize)].draw;
  const int& draw_ctogo_banner = banners[size_t(Banner::ctogo)].draw;
  const int& draw_timetogo_banner = banners[size_t(Banner::timetogo)].draw;
  const int& draw_adsoff_banner = banners[size_t(Banner::adsoff)].draw;

 protected:
  void on_note(const ScreenNote& n) override;
  void every_step() override;
  void screen_step() override;
  void screen_draw(Draw& d) override;
  bool shown() const override;

 private:
  friend struct ScoreDisplayRows;
  double centre_x() const { return view_centre_x(world().view); }
  int rewards_due_ = 0;  // videos asked for whose result has not come (nor a failure to show)
  void choose_and_place_banners();
  void handle_touch();
  Button banner_button(size_t i);
  Button strip_button(const ButtonRow& row);
  void act_on_release(double x, double y);
  void share_run_picture();
  void end_reward_wait();
  void settle_banners();
  void ensure_countdown();
  bool offers_button(Banner b) const;
  bool content_drawn(Banner b) const;
  double coin_counter() const;
  void draw_bands(Draw& d);
  void draw_banner_contents(Draw& d);
  void draw_strip(Draw& d);

  double shake_frame_ = 0;  // the new-best animation's clock, 1 every 4 frames
  std::string countdown_text_;
};

class scoredisplayexists : public GameObject<scoredisplayexists> {
 public:
  static constexpr std::string_view kName = "scoredisplayexists";
};

// The hooks through which the run and the ad glue reach this screen (core/game_over.h).
GameOverSeat score_display_seat();

}  // namespace mc
