// The game-over screen through the headless session: what it books and saves, the banner
// slots it opens with and how they change while it stands, the touch that ended the run,
// play again, the rewarded-video wait and sharing the run picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/curtains.h"
#include "platform/canvas.h"
#include "platform/draw.h"
#include "platform/png_io.h"
#include "results/game_over_buttons.h"
#include "cats/catselect.h"
#include "economy/flying_coins.h"
#include "platform/ad_events.h"
#include "results/score_display.h"
#include "run/mastercontrol.h"
#include "run/player.h"
#include "save/save_defaults.h"
#include "services/share.h"
#include "play_room.h"
#include "test_support.h"
#include "text/text.h"

namespace mc {
namespace {

using testing::Session;

constexpr int kSlideInFrames = 31;  // input is taken once the 30-frame start timer fired

// The play room with no cat, so only the test ends the run.
struct GameOverRoom : testing::PlayRoom {
  explicit GameOverRoom(const std::string& script = "") : testing::PlayRoom(540, 960, script) {
    world().for_each<player>([](player& c) { c.destroy(); });
    cat = nullptr;
  }
  World& w() { return world(); }
  Game& game() { return s.game(); }
  void run(int frames) { step(frames); }
  void touch(InputEvent::Type type, double x, double y) { push(type, x, y); }
  // The maps as the next launch finds them.
  SaveStore saved() {
    SaveStore store(t.dir.path());
    store.load_or_create(0);
    return store;
  }
  std::vector<std::string> log_lines_with(std::string_view part) {
    std::vector<std::string> out;
    for (std::string& l : w().log.take()) {
      if (l.find(part) != std::string::npos) out.push_back(l);
    }
    return out;
  }
};

constexpr double kPlayX = 400, kPlayY = 900;   // play again, in view coordinates
constexpr double kShareX = 200, kShareY = 800;

// Leaves only the named banner on the screen, in the slot with offset `slot_y`.
void only_banner(score_display& sd, Banner b, double slot_y) {
  sd.banners = {};
  BannerState& only = sd.banners[size_t(b)];
  only.chosen = only.draw = 1;
  only.y = slot_y;
}

// Sets the run's coin counter in its own step, once, after the screen's step: coins that
// land during a frame, as the gift's flying coins do.
class late_coins : public GameObject<late_coins> {
 public:
  static constexpr std::string_view kName = "late_coins";
  explicit late_coins(double coins) : coins_(coins) {}
  void on_step() override {
    if (mastercontrol* run = world().find_first<mastercontrol>()) run->coins_value = coins_;
    destroy();
  }

 private:
  double coins_;
};

TEST(GameOverScreen, BooksBestScoreAndTotals) {
  struct Case {
    const char* what;
    double best_before, score;
    double best_after;
    int new_best;
  };
  const Case cases[] = {
      {"beaten", 10, 11, 11, 1},
      {"tie is no new best", 10, 10, 10, 0},
      {"below", 10, 3, 10, 0},
      {"a run of 0", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    GameOverRoom room;
    room.game().save.dataMap.set("high_score", c.best_before);
    room.game().save.save_dataMap();
    const ValueMap ach_before = room.game().save.achMap;
    score_display& sd = room.game_over(c.score, 57);
    EXPECT_EQ(sd.high_score, c.best_after) << c.what;
    EXPECT_EQ(sd.high_scoreTRUE, c.new_best) << c.what;
    ASSERT_TRUE(room.w().exists<scoredisplayexists>()) << c.what;

    SaveStore saved = room.saved();
    EXPECT_EQ(saved.dataMap.number("high_score"), c.best_after) << c.what;
    EXPECT_EQ(saved.dataMap.number(kKeyCatCoins), 57) << c.what;
    EXPECT_EQ(saved.achMap.number("ach_totalfalls"), ach_before.number("ach_totalfalls") + 1) << c.what;
    EXPECT_EQ(saved.achMap.number("ach_totalclimbs"), ach_before.number("ach_totalclimbs") + c.score) << c.what;
    EXPECT_EQ(sd.ctogo_no, 100 - 57) << c.what;
  }
}

// The rows and columns that a draw of the screen inked, in frame-image pixels.
struct InkBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right and bottom exclusive
  bool empty() const { return right < 0; }
  bool overlaps(const InkBox& o) const {
    return !empty() && !o.empty() && left < o.right && o.left < right && top < o.bottom &&
           o.top < bottom;
  }
};

// Every frame of `name` made clear, so the screen draws all but that picture.
void clear_picture(World& w, std::string_view name) {
  const Sprite& s = w.sprites.get(name);
  RgbaImage strip{s.w * s.frames, s.h, std::vector<uint8_t>(size_t(s.w * s.frames * s.h) * 4, 0)};
  w.sprites.add(std::string(name), strip, s.frames, s.origin_x, s.origin_y);
}

// What the screen alone inks in the upper half of the view, below the coin count and above
// the banner bands.
InkBox ink_of_screen(World& w, score_display& sd) {
  const View& v = w.view;
  Canvas c(w.frame_image().w(), w.frame_image().h());
  c.clear();
  Draw d({&c, v.x, v.y, 1.0 / kArtScale});
  static_cast<Instance&>(sd).on_draw(d);  // the screen alone, as the frame draws it
  InkBox box;
  for (int y = int(100 / kArtScale); y < int(v.h / 2 / kArtScale); ++y)
    for (int x = 0; x < c.w(); ++x) {
      if (c.pixel(x, y)[3] == 0) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  return box;
}

// On a new best the screen draws "top N", the run score and the ribbon one above the
// other: their inked boxes never meet, whatever the score's width and the ribbon's frame.
TEST(GameOverScreen, NewBestTopLineScoreAndRibbonDoNotOverlap) {
  const std::string_view kParts[] = {kSprFontTopscore, kSprFontScore, "spr_highscore_shake"};
  for (double score : {1.0, 8.0, 111.0, 1032.0}) {
    SCOPED_TRACE(score);
    std::vector<std::vector<InkBox>> boxes(std::size(kParts));  // per part, per sample
    for (size_t keep = 0; keep < std::size(kParts); ++keep) {
      GameOverRoom room;
      for (size_t other = 0; other < std::size(kParts); ++other)
        if (other != keep) clear_picture(room.w(), kParts[other]);
      score_display& sd = room.game_over(score);
      ASSERT_EQ(sd.high_scoreTRUE, 1);
      for (int sample = 0; sample < 8; ++sample) {  // the ribbon's eight frames, before the bands
        sd.highscore_index = sample;
        room.run(1);
        boxes[keep].push_back(ink_of_screen(room.w(), sd));
        ASSERT_FALSE(boxes[keep].back().empty()) << kParts[keep];
      }
    }
    for (int sample = 0; sample < 8; ++sample)
      for (size_t a = 0; a < std::size(kParts); ++a)
        for (size_t b = a + 1; b < std::size(kParts); ++b)
          EXPECT_FALSE(boxes[a][sample].overlaps(boxes[b][sample]))
              << kParts[a] << " rows " << boxes[a][sample].top << ".." << boxes[a][sample].bottom
              << " and " << kParts[b] << " rows " << boxes[b][sample].top << ".."
              << boxes[b][sample].bottom << ", sample " << sample;
  }
}

TEST(GameOverScreen, PostsOnlyWhenGameServicesAreAvailable) {
  for (bool available : {false, true}) {
    GameOverRoom room(available ? "1 game_services 1\n" : "");
    room.w().log.take();
    room.game_over(30);
    const std::vector<std::string> posts = room.log_lines_with("game_services:");
    SaveStore saved = room.saved();
    if (available) {
      const std::vector<std::string> want = {
          "game_services: post score 30 to android_leaderboard_placeholder",
          "game_services: achievement android_ach_25_placeholder 100%"};
      EXPECT_EQ(posts, want);
      EXPECT_EQ(saved.achMap.number("ach_25", -1), 1);  // saved again after posting
    } else {
      EXPECT_TRUE(posts.empty());
      EXPECT_FALSE(saved.achMap.contains("ach_25"));
      EXPECT_EQ(saved.achMap.number("ach_totalclimbs"), 30);  // totals are kept all the same
    }
  }
}

TEST(GameOverScreen, GiftReadyWith150CoinsTakesSlotsOneAndTwo) {
  GameOverRoom room;
  // A fresh install's gift is ready from the first start on; no rewarded video is loaded.
  ASSERT_LT(room.game().save.dataMap.number("gift_time"), room.w().clock.now());
  score_display& sd = room.game_over(0, 150);  // no new best, so the block is not moved for one
  EXPECT_EQ(sd.draw_award_banner, 1);
  EXPECT_EQ(sd.award_banner_y, 0);
  EXPECT_EQ(sd.draw_winprize_banner, 1);
  EXPECT_EQ(sd.winprize_banner_y, 95);
  EXPECT_EQ(sd.draw_rewardad_banner + sd.draw_ctogo_banner + sd.draw_timetogo_banner + sd.draw_adsoff_banner, 0);
  EXPECT_EQ(sd.banner_ydisplace, 35);
}

TEST(GameOverScreen, SlidesInAfter30FramesAndBlinksFrom60) {
  struct Checkpoint {
    int frames;  // since the screen was created
    int start_displace;
    double displace, buttons_displace, banner_displace;
    int banner_light;
  };
  const Checkpoint checkpoints[] = {
      {29, 0, 1000, 250, 4, 0},
      {30, 1, 975, 225, 6, 0},  // the start timer fires and the first step slides
      {47, 1, 550, 0, 40, 0},   // the strip is in, the bands open
      {60, 1, 225, 0, 40, 1},   // the first blink
      {69, 1, 0, 0, 40, 1},
      {80, 1, 0, 0, 40, 0},     // and every 20 frames after
  };
  GameOverRoom room;
  score_display& sd = room.game_over(3);
  const int64_t created = room.t.s.frame();
  for (const Checkpoint& c : checkpoints) {
    room.t.s.run_until(created + c.frames);
    EXPECT_EQ(sd.start_displace, c.start_displace) << c.frames;
    EXPECT_EQ(sd.displace, c.displace) << c.frames;
    EXPECT_EQ(sd.buttons_displace, c.buttons_displace) << c.frames;
    EXPECT_EQ(sd.banner_displace, c.banner_displace) << c.frames;
    EXPECT_EQ(sd.banner_light, c.banner_light) << c.frames;
  }
}

TEST(GameOverScreen, TakesNoTapWhileTheRestartCurtainRuns) {
  for (bool curtain : {false, true}) {
    GameOverRoom room;
    score_display& sd = room.game_over(3);
    only_banner(sd, Banner::adsoff, 0);
    sd.banner_ydisplace = -10;
    room.run(kSlideInFrames + 40);
    if (curtain) room.w().create<goto_room>(0, 0);
    const Sprite& b = room.w().sprites.get("spr_button_smallinfo");
    const HitRect area = banner_button_area(room.w().view, b.w, b.h, 0, -10, 0);
    room.tap((area.l + area.r) / 2, (area.t + area.b) / 2);
    EXPECT_EQ(sd.adsoff_button, curtain ? 0 : 1) << "curtain " << curtain;
  }
}

TEST(GameOverScreen, CoinsArrivingTurnCoinsToGoIntoACatBoxInTheSameSlot) {
  GameOverRoom room;
  score_display& sd = room.game_over(0, 90);
  only_banner(sd, Banner::ctogo, 95);
  room.run(kSlideInFrames + 20);
  ASSERT_EQ(sd.draw_ctogo_banner, 1) << "90 coins are not enough";

  room.w().create<late_coins>(0, 0, 100);
  room.run(1);  // the frame that brought the coins already draws the cat box
  EXPECT_EQ(sd.draw_ctogo_banner, 0);
  EXPECT_EQ(sd.ctogo_banner, 0);
  EXPECT_EQ(sd.draw_winprize_banner, 1);
  EXPECT_EQ(sd.winprize_banner, 1);
  EXPECT_EQ(sd.winprize_banner_y, 95);
}

TEST(GameOverScreen, OpenedGiftCountsDownOnceThenGivesItsButtonBack) {
  GameOverRoom room;
  score_display& sd = room.game_over(0, 20);
  only_banner(sd, Banner::award, 0);
  ValueMap& data = room.game().save.dataMap;
  // As the free gift leaves it: opened, the next gift 90 minutes away.
  sd.award_return = 1;
  data.set("gift_time", datetime_plus_minutes(room.w().clock.now(), 90));
  room.run(kSlideInFrames + 20);
  EXPECT_EQ(sd.time_get, 1);
  EXPECT_EQ(sd.timer_hour, 1);
  EXPECT_EQ(sd.timer_minute, 30);

  data.set("gift_time", datetime_plus_minutes(room.w().clock.now(), 300));
  room.run(1);
  EXPECT_EQ(sd.timer_hour, 1) << "the countdown is fixed once computed";
  EXPECT_EQ(sd.award_return, 1);

  data.set("gift_time", room.w().clock.now() - 1);
  room.run(1);
  EXPECT_EQ(sd.award_return, 0) << "the gift is ready again";
}

TEST(GameOverScreen, FingerDownAtCreationPressesNothingWhenLifted) {
  GameOverRoom room;
  room.touch(InputEvent::touch_down, kPlayX, kPlayY);
  room.run(1);
  score_display& sd = room.game_over(3);
  EXPECT_EQ(sd.mouse_start, 1);
  room.run(kSlideInFrames);
  room.touch(InputEvent::touch_up, kPlayX, kPlayY);  // on play again, after the slide-in
  room.run(1);
  EXPECT_FALSE(room.w().exists<goto_room>());
  EXPECT_EQ(sd.mouse_start, 0);
  EXPECT_EQ(sd.button_index, 0);

  room.tap(kPlayX, kPlayY);  // the next tap counts
  EXPECT_TRUE(room.w().exists<goto_room>());
}

TEST(GameOverScreen, PlayAgainReentersThePlayRoomThroughTheCurtain) {
  GameOverRoom room;
  const int64_t old_controller = room.w().find_first<mastercontrol>()->id();
  score_display& sd = room.game_over(3);
  room.tap(kPlayX, kPlayY);
  EXPECT_FALSE(room.w().exists<goto_room>()) << "input waits for the slide-in";
  room.run(kSlideInFrames);
  room.touch(InputEvent::touch_down, kPlayX, kPlayY);
  room.run(1);
  EXPECT_EQ(sd.button_index, strip_play);
  room.touch(InputEvent::touch_up, kPlayX, kPlayY);
  room.run(1);
  ASSERT_TRUE(room.w().exists<goto_room>());
  EXPECT_EQ(room.w().find_first<goto_room>()->x, 0);
  EXPECT_EQ(room.w().find_first<goto_room>()->y, 0);

  for (int i = 0; i < 200 && room.w().exists<goto_room>(); ++i) room.run(1);
  EXPECT_EQ(room.w().room(), "room_game");
  ASSERT_TRUE(room.w().exists<mastercontrol>());
  EXPECT_NE(room.w().find_first<mastercontrol>()->id(), old_controller);
  EXPECT_FALSE(room.w().exists<score_display>());
  EXPECT_FALSE(room.w().exists<scoredisplayexists>());
}

// The strip's cat button opens the cat select screen over the game-over screen, which is
// switched off until the cat select screen goes back.
TEST(GameOverScreen, TheCatButtonOpensTheCatSelectScreenOverIt) {
  constexpr double kCatSelectX = 100, kCatSelectY = 800;  // the strip's upper left button
  GameOverRoom room;
  score_display& sd = room.game_over(3);
  room.run(kSlideInFrames);
  room.tap(kCatSelectX, kCatSelectY);
  ASSERT_TRUE(room.w().exists<catselect_mastercontrol>());
  EXPECT_EQ(room.w().find_switched_off<score_display>(), &sd);
  room.w().input.push({InputEvent::key_down, 0, 0, Key::backspace});
  room.run(2);
  EXPECT_FALSE(room.w().exists<catselect_mastercontrol>());
  EXPECT_EQ(room.w().find_first<score_display>(), &sd);
}

TEST(GameOverScreen, RewardedVideoWaitGivesUpAfter420Frames) {
  for (bool showing : {false, true}) {
    GameOverRoom room;
    score_display& sd = room.game_over(3);
    only_banner(sd, Banner::rewardad, 0);
    sd.banner_ydisplace = -10;
    room.game().g.reward_loaded = 1;
    room.run(kSlideInFrames + 40);  // fully slid in
    const Sprite& b = room.w().sprites.get("spr_videoad");
    const HitRect area = banner_button_area(room.w().view, b.w, b.h, 0, -10, 0);
    room.w().log.take();
    room.tap((area.l + area.r) / 2, (area.t + area.b) / 2);
    ASSERT_EQ(sd.rewardad_wait, 1);
    EXPECT_EQ(room.game().g.reward_loaded, 0);
    EXPECT_EQ(room.w().audio.master(), 0);
    EXPECT_EQ(room.log_lines_with("ads: show rewarded").size(), 1u);
    if (showing) sd.rewarded_video_showing();  // as the ad glue does when the video shows

    room.run(419);  // the wait was set on the release frame: 420 frames on from it
    EXPECT_EQ(sd.rewardad_wait, 1);
    room.run(1);
    EXPECT_EQ(sd.rewardad_wait, showing ? 1 : 0) << "showing " << showing;
    EXPECT_EQ(room.w().audio.master(), showing ? 0 : 1) << "showing " << showing;
  }
}

// The network reports the video watched only after the wait gave up (it never said the video
// was showing): the 20 coins are paid all the same, exactly once, and the shown balance ends
// equal to the saved one.
TEST(GameOverScreen, AVideoWatchedAfterTheWaitGaveUpPaysOnce) {
  GameOverRoom room;
  score_display& sd = room.game_over(3, 50);
  only_banner(sd, Banner::rewardad, 0);
  sd.banner_ydisplace = -10;
  room.game().g.reward_loaded = 1;
  room.run(kSlideInFrames + 40);
  const Sprite& b = room.w().sprites.get("spr_videoad");
  const HitRect area = banner_button_area(room.w().view, b.w, b.h, 0, -10, 0);
  room.tap((area.l + area.r) / 2, (area.t + area.b) / 2);
  room.run(420);
  ASSERT_EQ(sd.rewardad_wait, 0) << "the wait gave up";
  AsyncEvent watched{std::string(kAdEventSource), {}};
  watched.data.set("type", std::string(kAdEventPrefix) + std::string(ad_event::reward));
  watched.data.set("value", 1.0);
  for (int i = 0; i < 2; ++i) {  // the same answer twice
    room.w().queue_async(watched);
    room.run(1);
  }
  for (int i = 0; i < 400 && room.w().exists<catcoin_bigsmall>(); ++i) room.run(1);
  EXPECT_EQ(sd.rewardad_return, 1);
  EXPECT_EQ(room.game().save.dataMap.number(kKeyCatCoins), 70);
  EXPECT_EQ(room.w().find_first<mastercontrol>()->coins_value, 70);
  EXPECT_EQ(room.saved().dataMap.number(kKeyCatCoins), 70);
}

TEST(GameOverScreen, GiftClosedPlaysTheSlideInAgain) {
  GameOverRoom room;
  score_display& sd = room.game_over(3);
  room.run(kSlideInFrames + 40);
  ASSERT_EQ(sd.displace, 0);
  sd.gift_closed();
  EXPECT_EQ(sd.award_return, 1);
  EXPECT_EQ(sd.start_displace, 0);
  EXPECT_EQ(sd.displace, 1000);
  EXPECT_EQ(sd.buttons_displace, 250);
  EXPECT_EQ(sd.banner_displace, 4);
  room.run(1);
  EXPECT_EQ(sd.start_displace, 0);
  room.run(1);  // 2 frames on the slide starts again
  EXPECT_EQ(sd.start_displace, 1);
  EXPECT_EQ(sd.displace, 975);
}

TEST(GameOverScreen, CatBoxClosedDropsItsBannerOnlyBelowAPrice) {
  for (double left : {99.0, 100.0}) {
    GameOverRoom room;
    score_display& sd = room.game_over(0, 150);
    ASSERT_EQ(sd.draw_winprize_banner, 1);
    sd.cat_box_closed(left);
    EXPECT_EQ(sd.unlockcat_return, left < 100 ? 1 : 0) << left;
    EXPECT_EQ(sd.draw_winprize_banner, left < 100 ? 0 : 1) << left;
  }
}

TEST(GameOverScreen, RewardedVideoOutcomes) {
  enum Outcome { paid, unpaid, failed };
  struct Case {
    const char* what;
    Outcome outcome;
    int frames_after;  // run before checking
    int rewardad_return;
  };
  const Case cases[] = {
      {"paid: the banner says so", paid, 0, 1},
      {"ended unpaid: offered again", unpaid, 0, 0},
      {"failed to show: the wait ends on the next frame", failed, 1, 0},
  };
  for (const Case& c : cases) {
    GameOverRoom room;
    score_display& sd = room.game_over(3);
    only_banner(sd, Banner::rewardad, 0);
    sd.banner_ydisplace = -10;
    room.run(kSlideInFrames + 40);
    const Sprite& b = room.w().sprites.get("spr_videoad");
    const HitRect area = banner_button_area(room.w().view, b.w, b.h, 0, -10, 0);
    room.tap((area.l + area.r) / 2, (area.t + area.b) / 2);
    ASSERT_EQ(sd.rewardad_wait, 1) << c.what;
    sd.rewarded_video_showing();
    if (c.outcome == paid) sd.rewarded_video_paid();
    if (c.outcome == unpaid) sd.rewarded_video_unpaid();
    if (c.outcome == failed) sd.rewarded_video_failed();
    room.run(c.frames_after);
    EXPECT_EQ(sd.rewardad_wait, 0) << c.what;
    EXPECT_EQ(sd.rewardad_wait_return, 0) << c.what;
    EXPECT_EQ(sd.rewardad_return, c.rewardad_return) << c.what;
    EXPECT_EQ(room.w().audio.master(), 1) << c.what << ": the sound is back";
  }
}

TEST(GameOverScreen, LeavingTheRoomStopsEverySound) {
  GameOverRoom room;
  room.game_over(3);
  const SoundHandle loop = room.w().audio.play("snd_coin", true);
  ASSERT_TRUE(room.w().audio.is_playing(loop));
  room.w().goto_room("room_game");
  room.run(1);
  EXPECT_FALSE(room.w().audio.is_playing(loop));
}

TEST(GameOverScreen, SharesTheRunPictureComposedOnce) {
  GameOverRoom room;
  // The cat's last frame: one fifth of the view, opaque.
  RgbaImage last;
  last.w = 108;
  last.h = 192;
  last.px.assign(size_t(last.w) * last.h * 4, 255);
  const std::string file = picture_path(room.game(), kRunPictureFile).string();
  ASSERT_TRUE(save_png(file, last));

  score_display& sd = room.game_over(3);
  room.run(kSlideInFrames);
  room.w().log.take();
  room.tap(kShareX, kShareY);
  EXPECT_EQ(sd.screenshot_create, 1);
  RgbaImage composed;
  ASSERT_TRUE(load_png(file, composed));
  EXPECT_EQ(composed.w, 540);
  EXPECT_EQ(composed.h, 960);

  room.tap(kShareX, kShareY);  // the second share sends the same file
  RgbaImage again;
  ASSERT_TRUE(load_png(file, again));
  EXPECT_EQ(again.w, 540);
  const std::vector<std::string> want = {"share: anchor 0 0 343 40", "share: image screenshot.png",
                                         "share: anchor 0 0 343 40", "share: image screenshot.png"};
  EXPECT_EQ(room.log_lines_with("share:"), want);
}

TEST(GameOverScreen, CompletedShareShowsTheNotice) {
  // Boot takes well under 400 frames; the events arrive while the screen stands.
  GameOverRoom room(
      "400 share_result 1 4\n"
      "401 share_result 0 4\n"
      "402 share_result 1 7 Pinterest\n");
  ASSERT_LT(room.t.s.frame(), 400);
  room.game_over(3);
  room.w().log.take();
  room.t.s.run_until(402);
  const std::vector<std::string> want = {"dialog: Share completed successfully with Mail.",
                                         "dialog: Share completed successfully with Pinterest."};
  EXPECT_EQ(room.log_lines_with("dialog:"), want);
}

TEST(GameOverScreen, DrawsOnlyPicturesThatExist) {
  for (bool ios : {false, true}) {
    GameOverRoom room;
    room.w().services.on_ios = ios;
    RgbaImage last;
    last.w = 108;
    last.h = 192;
    last.px.assign(size_t(last.w) * last.h * 4, 255);
    ASSERT_TRUE(save_png(picture_path(room.game(), kRunPictureFile).string(), last));
    room.run(2);
    room.w().log.take();  // the course's own pictures have been looked up by now

    score_display& sd = room.game_over(1);  // a new best
    for (Banner b : {Banner::award, Banner::rewardad, Banner::winprize, Banner::adsoff}) sd.banners[size_t(b)].draw = 1;
    room.run(kSlideInFrames + 20);
    room.tap(kShareX, kShareY);  // the logos of the run picture (the first cat is a Furlow cat)
    sd.rewardad_wait = 1;        // the loading icon
    room.run(1);
    EXPECT_TRUE(room.log_lines_with("is missing").empty()) << "ios " << ios;
  }
}

TEST(GameOverScreen, DescribesEveryNamedField) {
  GameOverRoom room;
  score_display& sd = room.game_over(3);
  struct Names : FieldWriter {
    void number(std::string_view n, double) override { names.emplace_back(n); }
    void text(std::string_view n, std::string_view) override { names.emplace_back(n); }
    std::vector<std::string> names;
  } out;
  sd.describe(out);
  const char* expected[] = {
      "buttons_spr", "highscore_index", "high_score", "high_scoreTRUE", "award_banner", "rewardad_banner",
      "winprize_banner", "ctogo_banner", "timetogo_banner", "adsoff_banner", "award_banner_y",
      "rewardad_banner_y", "winprize_banner_y", "ctogo_banner_y", "timetogo_banner_y", "adsoff_banner_y",
      "draw_award_banner", "draw_rewardad_banner", "draw_winprize_banner", "draw_ctogo_banner",
      "draw_timetogo_banner", "draw_adsoff_banner", "banner_ydisplace", "start_displace", "displace",
      "buttons_displace", "banner_displace", "banner_light", "button_index", "award_index", "rewardad_index",
      "winprize_index", "adsoff_index", "award_return", "rewardad_wait", "rewardad_wait_return",
      "rewardad_return", "unlockcat_return", "adsoff_button", "mouse_start", "screenshot_create", "time_get",
      "timer_hour", "timer_minute", "ctogo_no", "width", "height"};
  for (const char* name : expected) {
    EXPECT_NE(std::find(out.names.begin(), out.names.end(), name), out.names.end()) << name;
  }
}

}  // namespace
}  // namespace mc
