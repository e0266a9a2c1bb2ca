// The run controller through the headless session: the interstitial cadence, the start of
// the run, the music rotation and the coin-count fade.
#include <gtest/gtest.h>

#include <set>

#include "ui/curtains.h"
#include "results/score_display.h"
#include "run/camera_bottom.h"
#include "run/mastercontrol.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::Session;

// Runs until the play room stands with its controller; returns the controller.
mastercontrol* wait_for_play_room(HeadlessSession& s, long long limit = 400) {
  testing::run_into_play_room(s, limit);
  return s.world().room() == "room_game" ? s.world().find_first<mastercontrol>() : nullptr;
}

// Asks for a fresh entry into the play room and runs the frame that makes it.
mastercontrol* reenter_play_room(HeadlessSession& s) {
  s.world().goto_room("room_game");
  s.run_until(s.frame() + 1);
  return s.world().find_first<mastercontrol>();
}

void touch(HeadlessSession& s, InputEvent::Type type, double x = 270, double y = 500) {
  s.world().input.push({type, x, y});
}

TEST(RunController, FirstHeldTouchStartsTheRunOnThatFrame) {
  Session t;
  ASSERT_NE(wait_for_play_room(t.s), nullptr);
  t.s.run_until(t.s.frame() + 5);
  EXPECT_EQ(t.s.game().g.paused, 1);
  touch(t.s, InputEvent::touch_down);
  t.s.run_until(t.s.frame() + 1);
  EXPECT_EQ(t.s.game().g.paused, 0);
}

// What the desktop's stand-ins keep off (a notification's banner) and what the standing
// title hides (the score): the run from its first touch until the game-over screen.
TEST(RunController, ARunIsInProgressFromTheFirstTouchUntilTheGameOverScreen) {
  Session t;
  ASSERT_NE(wait_for_play_room(t.s), nullptr);
  t.s.run_until(t.s.frame() + 5);
  EXPECT_FALSE(t.s.app().run_in_progress());
  EXPECT_TRUE(title_logo_standing(t.s.world()));
  touch(t.s, InputEvent::touch_down);
  t.s.run_until(t.s.frame() + 2);
  EXPECT_TRUE(t.s.app().run_in_progress());
  EXPECT_FALSE(title_logo_standing(t.s.world()));
  touch(t.s, InputEvent::touch_up);
  // Left alone, the cat falls back through the first gap and the run ends.
  const long long limit = t.s.frame() + 900;
  while (t.s.frame() < limit && !t.s.world().exists<scoredisplayexists>()) {
    EXPECT_TRUE(t.s.app().run_in_progress()) << t.s.frame();
    t.s.run_until(t.s.frame() + 1);
  }
  ASSERT_TRUE(t.s.world().exists<scoredisplayexists>());
  EXPECT_FALSE(t.s.app().run_in_progress());
}

TEST(RunController, InterstitialCadence) {
  struct Case {
    const char* name;
    double ads_off;
    std::vector<bool> online;   // per entry, from the first
    std::set<int> shown_on;     // entries that open with an interstitial
  };
  std::vector<bool> always(17, true);
  std::vector<bool> off_at_8 = always;
  off_at_8[7] = false;
  const Case cases[] = {
      {"online", 0, always, {8, 16}},
      {"offline at the 8th entry", 0, off_at_8, {9, 17}},  // postponed, then counted from 9
      {"ads off", 1, always, {}},
  };
  for (const Case& c : cases) {
    Session t;
    ASSERT_NE(wait_for_play_room(t.s), nullptr);
    t.s.game().save.dataMap.set("ads_off", c.ads_off);
    std::set<int> shown;
    for (int entry = 1; entry <= int(c.online.size()); ++entry) {
      t.s.app().network.set_online(c.online[size_t(entry - 1)]);
      mastercontrol* m = entry == 1 ? t.s.world().find_first<mastercontrol>() : reenter_play_room(t.s);
      if (entry == 1) {
        // The first controller was made before this case's settings: count from a fresh one.
        t.s.game().g.interstitial = 0;
        m = reenter_play_room(t.s);
      }
      ASSERT_NE(m, nullptr);
      const int before = t.s.app().ads.interstitials_shown();
      t.s.run_until(t.s.frame() + 30);
      EXPECT_EQ(t.s.app().ads.interstitials_shown(), before) << c.name << ": too early at entry " << entry;
      t.s.run_until(t.s.frame() + 1);  // the run's 31st frame
      if (t.s.app().ads.interstitials_shown() > before) shown.insert(entry);
    }
    EXPECT_EQ(shown, c.shown_on) << c.name;
  }
}

TEST(RunController, TouchWhileTheInterstitialIsDueDoesNotStartTheRun) {
  Session t;
  ASSERT_NE(wait_for_play_room(t.s), nullptr);
  t.s.game().g.interstitial = 7;
  mastercontrol* m = reenter_play_room(t.s);
  ASSERT_EQ(m->ad_pause, 1);
  EXPECT_EQ(t.s.game().g.touch, 1);
  touch(t.s, InputEvent::touch_down);
  t.s.run_until(t.s.frame() + 40);
  EXPECT_EQ(t.s.game().g.paused, 1);
  EXPECT_EQ(t.s.world().audio.master(), 0);  // muted while the ad shows
  // The ad glue clears ad_pause when the ad closes; the held touch then starts the run.
  m->ad_pause = 0;
  t.s.run_until(t.s.frame() + 1);
  EXPECT_EQ(t.s.game().g.paused, 0);
}

TEST(RunController, ARunHeldForTheAdGoesOnAfter30Seconds) {
  struct Case {
    const char* name;
    long long given_back_at;  // room frame of an early give-back (the ad glue's); 0: none
  };
  const Case cases[] = {
      {"the network never reports back", 0},
      // A stray "hidden" before the ad was due leaves show_interstitial set: held for good.
      {"given back before the ad was due", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session t;
    ASSERT_NE(wait_for_play_room(t.s), nullptr);
    t.s.game().g.interstitial = 7;
    mastercontrol* m = reenter_play_room(t.s);
    const long long entered = t.s.frame();
    ASSERT_EQ(m->ad_pause, 1);
    if (c.given_back_at) {
      t.s.run_until(entered + c.given_back_at);
      m->ad_pause = 0;
      t.s.game().g.touch = 0;
    }
    t.s.run_until(entered + 30 * 60 - 1);
    EXPECT_EQ(m->ad_pause + m->show_interstitial, 1);
    t.s.run_until(entered + 30 * 60);
    EXPECT_EQ(m->ad_pause, 0);
    EXPECT_EQ(m->show_interstitial, 0);
    EXPECT_EQ(t.s.game().g.touch, 0);
    EXPECT_EQ(t.s.world().audio.master(), 1);
    touch(t.s, InputEvent::touch_down);
    t.s.run_until(t.s.frame() + 1);
    EXPECT_EQ(t.s.game().g.paused, 0);
  }
}

TEST(RunController, MusicNeverRepeatsATrackAndPlaysAllFour) {
  Session t;
  ASSERT_NE(wait_for_play_room(t.s), nullptr);
  // Short stand-in tracks of 0.1 s (6 frames) keep the rotation quick.
  for (const char* name : {"snd_music_1", "snd_music_2", "snd_music_3", "snd_music_4"}) {
    t.s.world().audio.add_sound(name, std::vector<int16_t>(4410, 100), 44100);
  }
  mastercontrol* m = reenter_play_room(t.s);
  std::vector<std::string> played{m->music_name};
  for (int i = 0; i < 600; ++i) {
    t.s.run_until(t.s.frame() + 1);
    if (m->music_name != played.back()) played.push_back(m->music_name);
  }
  EXPECT_GT(played.size(), 50u);
  for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << "at change " << i;
  EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 4u);
  EXPECT_TRUE(t.s.world().audio.is_playing(m->music_name));
}

TEST(RunController, MutedGameStillRotatesSilently) {
  Session t;
  ASSERT_NE(wait_for_play_room(t.s), nullptr);
  for (const char* name : {"snd_music_1", "snd_music_2", "snd_music_3", "snd_music_4"}) {
    t.s.world().audio.add_sound(name, std::vector<int16_t>(4410, 100), 44100);  // 6 frames
  }
  t.s.game().save.dataMap.set("sound", 0.0);
  mastercontrol* m = reenter_play_room(t.s);
  EXPECT_EQ(t.s.world().audio.master(), 0);
  const std::string first = m->music_name;
  EXPECT_FALSE(first.empty());
  t.s.run_until(t.s.frame() + 7);
  EXPECT_NE(m->music_name, first);
  EXPECT_TRUE(t.s.world().audio.is_playing(m->music_name));
  EXPECT_EQ(t.s.world().audio.master(), 0);
}

// A display that changes shape between runs (a turned tablet, a resized window): each run
// fits the view afresh and stands its bottom edge on the camera marker.
TEST(RunController, EachRunFitsTheViewAndStandsItOnTheCameraMarker) {
  struct Case {
    int dw, dh, vw, vh;
  };
  const Case cases[] = {{480, 800, 540, 900}, {1080, 2340, 540, 1170}, {1920, 1080, 1706, 960}};
  Session t;
  ASSERT_NE(wait_for_play_room(t.s), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dw) + "x" + std::to_string(c.dh));
    World& w = t.s.world();
    w.display_w = c.dw;
    w.display_h = c.dh;
    ASSERT_NE(reenter_play_room(t.s), nullptr);
    const camera_bottom* marker = w.find_first<camera_bottom>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(w.view.w, c.vw);
    EXPECT_EQ(w.view.h, c.vh);
    EXPECT_EQ(w.view.port_w, c.vw);
    EXPECT_EQ(w.view.port_h, c.vh);
    EXPECT_EQ(w.view.x, 0);
    EXPECT_EQ(w.view.bottom(), marker->y);
    EXPECT_EQ(w.frame_image().w(), c.vw / 5);
    EXPECT_EQ(w.frame_image().h(), c.vh / 5);
  }
}

TEST(RunController, DesktopKeysRunTheScoreAndTheBalanceUp) {
  Session t;
  mastercontrol* m = wait_for_play_room(t.s);
  ASSERT_NE(m, nullptr);
  const double coins = m->coins_value;
  auto key = [&](InputEvent::Type type, Key k) { t.s.world().input.push({type, 0, 0, k}); };
  key(InputEvent::key_down, Key::space);  // held for 10 frames: one each frame
  t.s.run_until(t.s.frame() + 10);
  key(InputEvent::key_up, Key::space);
  key(InputEvent::key_down, Key::up);     // held for 5 frames: one per press
  t.s.run_until(t.s.frame() + 5);
  key(InputEvent::key_up, Key::up);
  t.s.run_until(t.s.frame() + 2);
  EXPECT_EQ(m->coins_value, coins + 10);
  EXPECT_EQ(t.s.game().g.climb_count, 11);
  EXPECT_EQ(t.s.game().g.paused, 1);  // keys alone never start the run
}

TEST(RunController, CoinCountFadeTiming) {
  Session t;
  mastercontrol* m = wait_for_play_room(t.s);
  ASSERT_NE(m, nullptr);
  t.s.run_until(t.s.frame() + 100);
  EXPECT_EQ(m->coins_alpha, 1);  // held while paused
  touch(t.s, InputEvent::touch_down);
  // 61 frames at full strength after the start, then 70 frames into the fade.
  t.s.run_until(t.s.frame() + 61 + 70);
  ASSERT_LT(m->coins_alpha, 1);
  ASSERT_GT(m->coins_alpha, 0);
  // A coin is picked up: the count shows at full strength again.
  m->coins_alpha = 1;
  m->wait = 60;
  int full = 0, fading = 0;
  while (m->coins_alpha >= 1) {
    t.s.run_until(t.s.frame() + 1);
    if (m->coins_alpha >= 1) ++full;
  }
  for (fading = 1; m->coins_alpha > 1e-9; ++fading) t.s.run_until(t.s.frame() + 1);
  EXPECT_EQ(full, 61);
  EXPECT_EQ(fading, 80);
}

TEST(RunController, CoverFadesWithinFortyFrames) {
  Session t;
  mastercontrol* m = wait_for_play_room(t.s);
  ASSERT_NE(m, nullptr);
  t.s.run_until(t.s.frame() + 39);
  EXPECT_GT(m->blue_alpha, 0);
  t.s.run_until(t.s.frame() + 1);
  EXPECT_NEAR(m->blue_alpha, 0, 1e-9);
}

}  // namespace
}  // namespace mc
