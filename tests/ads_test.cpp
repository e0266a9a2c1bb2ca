// The ad network's side of the game: what ads_mastercontrol asks for, the rewarded video's
// pay-out and its refusals, the interstitial giving the run back (scripted answers and the
// desktop's test ads), and malformed events.
#include <gtest/gtest.h>

#include <algorithm>

#include "economy/flying_coins.h"
#include "platform/ad_events.h"
#include "platform/test_ads.h"
#include "play_room.h"
#include "save/save_defaults.h"
#include "services/ads.h"

namespace mc {
namespace {

// Builds an event as the ad network sends it: a type made of the shared prefix and the suffix, and
// a numeric value. Tests for malformed events start from this and overwrite one field.
AsyncEvent ad(std::string_view suffix, double value) {
  AsyncEvent e{std::string(kAdEventSource), {}};
  e.data.set("type", std::string(kAdEventPrefix) + std::string(suffix));
  e.data.set("value", value);
  return e;
}

// The fixture of every test here: a play room with an emptied log, plus shorthands to deliver
// events and count log lines.
struct Ads : testing::PlayRoom {
  // What the set-up logged is dropped, so lines() counts only what the test itself causes.
  Ads() { world().log.take(); }
  // Queues the event and runs one frame, so its handler has run by the time this returns.
  void deliver(const AsyncEvent& e) {
    world().queue_async(e);
    step();
  }
  // A scenario line ("ad_event SUFFIX VALUE"), delivered as the headless runner does.
  void script(const std::string& command) {
    // The parser wants a frame number before the command. The 1 only satisfies it: the parsed
    // event is delivered at once, whatever its frame.
    const ScenarioParse p = parse_scenario("1 " + command);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on and fails at
    // its own checks.
    ASSERT_TRUE(p.error.empty()) << p.error;
    ASSERT_EQ(p.commands.size(), 1u);
    deliver(p.commands[0].async);
  }
  // Counts the log lines equal to the whole text and empties the log. The lines taken stay in
  // log_, so a second text from the same batch must be counted there; another call would see only
  // newer lines.
  int lines(std::string_view text) {
    log_ = world().log.take();
    return int(std::count(log_.begin(), log_.end(), text));
  }
  ValueMap& data() { return s.game().save.dataMap; }
  // Needs a living run controller, as the result is dereferenced unchecked. Don't call it after
  // destroying the controller.
  mastercontrol& run() { return *world().find_first<mastercontrol>(); }
  // The game-over screen waiting for the video its earn-coins banner asked for.
  score_display& waiting_for_video(double coins) {
    score_display& sd = game_over(3, coins);
    step();
    // The wait is set by hand instead of pressing the banner, and the sound is muted, so a test
    // can see both being undone.
    sd.rewardad_wait = 1;
    world().audio.set_master(0);
    return sd;
  }
  void settle() {
    // Steps until the flying coins have landed. The bound of 400 frames keeps a coin that never
    // lands from hanging the test; the checks after it then fail instead.
    for (int i = 0; i < 400 && count<catcoin_bigsmall>() > 0; ++i) step();
  }
  std::vector<std::string> log_;
};

TEST(AdsMasterControl, AsksForWhatIsMissing) {
  struct Case {
    const char* what;
    double ads_off;
    bool online;
    int ads_activated, reward_loaded, ad_loaded;
    int rewarded_asks, interstitial_asks;
  };
  // Each row gives the saved ads_off, the network state and the three flags, then how many load
  // requests of either kind must be logged.
  const Case cases[] = {
      {"ads on, nothing loaded", 0, true, 1, 0, 0, 1, 1},
      {"ads off: only the video", 1, true, 1, 0, 0, 1, 0},
      {"both loaded", 0, true, 1, 1, 1, 0, 0},
      {"offline", 0, false, 1, 0, 0, 0, 0},
      {"network not started", 0, true, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ads t;
    t.data().set("ads_off", c.ads_off);
    t.s.app().network.set_online(c.online);
    t.g().ads_activated = c.ads_activated;
    t.g().reward_loaded = c.reward_loaded;
    t.g().ad_loaded = c.ad_loaded;
    t.world().create<ads_mastercontrol>(0, 0);
    // No step has run since the creation, so the object must do its asking and remove itself while
    // being created.
    EXPECT_FALSE(t.world().exists<ads_mastercontrol>());
    // This check comes first because lines() fills log_, which the next check reads.
    EXPECT_EQ(t.lines("ads: load rewarded"), c.rewarded_asks);
    EXPECT_EQ(std::count(t.log_.begin(), t.log_.end(), "ads: load interstitial"), c.interstitial_asks);
  }
}

TEST(AdsMasterControl, EveryPlayRoomEntryAsks) {
  Ads t;
  // Nothing creates ads_mastercontrol by hand here, so the single request must come from entering
  // the room.
  t.world().goto_room("room_game");
  t.step();
  EXPECT_EQ(t.lines("ads: load rewarded"), 1);
}

TEST(BootNetwork, StartsTheNetworkAndTheStoreOnceOnline) {
  Ads t;
  t.g().ads_activated = 0;
  t.g().iap_activated = 0;
  // Starts at 1 so that the reset to 0 on starting the network shows.
  t.g().reward_loaded = 1;
  t.s.app().network.set_online(false);
  t.world().create<boot_network>(0, 0);
  // Offline, boot_network must leave the flags alone, or the later attempt would find the network
  // started already.
  EXPECT_EQ(t.g().ads_activated, 0);
  t.s.app().network.set_online(true);
  t.world().create<boot_network>(0, 0);
  EXPECT_EQ(t.g().ads_activated, 1);
  EXPECT_EQ(t.g().iap_activated, 1);
  EXPECT_EQ(t.g().reward_loaded, 0);
  EXPECT_EQ(t.lines("ads: init mode 0"), 1);
  t.world().create<boot_network>(0, 0);  // started already: nothing again
  EXPECT_EQ(t.lines("ads: init mode 0"), 0);
}

TEST(RewardedVideo, WatchedPays20AtOnceAndTheCoinsArriveOneByOne) {
  Ads t;
  score_display& sd = t.waiting_for_video(50);
  t.deliver(ad(ad_event::reward_shown, 1));
  EXPECT_EQ(sd.rewardad_wait_return, 1);
  t.deliver(ad(ad_event::reward, 1));
  // The saved total gets all 20 coins in the event's own frame (50 + 20 = 70), while the run's
  // counter follows as the coins land.
  EXPECT_EQ(t.data().number(kKeyCatCoins), 70);
  EXPECT_EQ(t.count<catcoin_bigsmall>(), 20);
  EXPECT_EQ(sd.rewardad_wait, 0);
  EXPECT_EQ(sd.rewardad_return, 1);
  EXPECT_EQ(sd.rewardad_wait_return, 0);
  EXPECT_EQ(t.world().audio.master(), 1);
  EXPECT_EQ(t.lines("Reward OK!"), 1);
  EXPECT_EQ(std::count(t.log_.begin(), t.log_.end(), "ads: load rewarded"), 1);  // the next video
  for (int i = 0; i < 400 && t.count<catcoin_bigsmall>() > 0; ++i) {
    // Holds on every frame: the run's counter lacks exactly the coins still in flight. With 5
    // flying it reads 50 + 20 - 5 = 65.
    EXPECT_EQ(t.run().coins_value, 50 + 20 - t.count<catcoin_bigsmall>());
    t.step();
  }
  EXPECT_EQ(t.run().coins_value, 70);
  EXPECT_EQ(t.data().number(kKeyCatCoins), 70);
}

TEST(RewardedVideo, ClosedEarlyPaysNothingAndTheScreenWaitsNoLonger) {
  Ads t;
  score_display& sd = t.waiting_for_video(50);
  t.deliver(ad(ad_event::reward_shown, 1));
  // The same reward event as for a watched video, but with value 0: the wait and the mute end, and
  // no coin is made.
  t.deliver(ad(ad_event::reward, 0));
  EXPECT_EQ(t.lines("NO Reward!"), 1);
  EXPECT_EQ(sd.rewardad_wait, 0);
  EXPECT_EQ(sd.rewardad_wait_return, 0);
  EXPECT_EQ(sd.rewardad_return, 0);  // offered again
  EXPECT_EQ(t.world().audio.master(), 1);
  EXPECT_EQ(t.count<catcoin_bigsmall>(), 0);
  EXPECT_EQ(t.data().number(kKeyCatCoins), 50);
  EXPECT_EQ(t.run().coins_value, 50);
}

TEST(RewardedVideo, FailedToShowEndsTheWaitOnTheNextFrame) {
  Ads t;
  score_display& sd = t.waiting_for_video(50);
  t.deliver(ad(ad_event::reward_shown, 0));
  EXPECT_EQ(t.lines("Reward failed to show!"), 1);
  // The failure is logged in the frame that delivers it; the end of the wait is checked one frame
  // later.
  t.step();
  EXPECT_EQ(sd.rewardad_wait, 0);
  EXPECT_EQ(t.world().audio.master(), 1);
}

TEST(AdLoads, SuccessSetsTheFlagAndFailureLeavesIt) {
  struct Case {
    std::string_view suffix;
    double value;
    const char* line;
    // A pointer to member lets one table cover both flags, each row naming the one its event may
    // set.
    int Globals::*flag;
    int want;
  };
  const Case cases[] = {
      {ad_event::ad_loaded, 1, "Ad loaded!", &Globals::ad_loaded, 1},
      {ad_event::ad_loaded, 0, "Ad failed to load!", &Globals::ad_loaded, 0},
      {ad_event::reward_loaded, 1, "Reward loaded!", &Globals::reward_loaded, 1},
      {ad_event::reward_loaded, 0, "Reward failed to load!", &Globals::reward_loaded, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Ads t;
    t.g().*c.flag = 0;
    t.deliver(ad(c.suffix, c.value));
    EXPECT_EQ(t.g().*c.flag, c.want);
    EXPECT_EQ(t.lines(c.line), 1);
  }
}

TEST(Interstitial, HiddenWithNoRunControllerChangesNothingButTheLog) {
  Ads t;
  t.run().destroy();
  // Lets the destruction finish, so that no controller is there when the event arrives.
  t.step();
  t.world().log.take();
  // Half volume is neither muted nor full, so a handler that set either would be noticed.
  t.world().audio.set_master(0.5);
  t.deliver(ad(ad_event::ad_hidden, 1));
  EXPECT_EQ(t.lines("Ad hidden!"), 1);
  EXPECT_EQ(t.world().audio.master(), 0.5);
  EXPECT_EQ(t.g().touch, 0);
}

// The eighth entry into the play room since launch: the ad at the run's 31st frame.
struct EighthRun : Ads {
  void enter_eighth() {
    // With the counter at 7, the room change below is the eighth entry.
    g().interstitial = 7;
    world().goto_room("room_game");
    step();
    // Taken after the entry's step. The tests count the run's frames from here, so the ad is due
    // at entered + 31.
    entered = s.frame();
    // The run is held from its entry on, well before the ad shows.
    ASSERT_EQ(run().ad_pause, 1);
  }
  long long entered = 0;
};

TEST(Interstitial, TheEighthRunShowsTheAdAtFrame31AndClosingGivesTheRunBack) {
  EighthRun t;
  t.enter_eighth();
  // Stops one frame short, so the single step after the check is the 31st, where the ad must show.
  t.s.run_until(t.entered + 30);
  EXPECT_EQ(t.lines("ads: show interstitial"), 0);
  t.step();
  EXPECT_EQ(t.s.app().ads.interstitials_shown(), 1);
  EXPECT_EQ(t.world().audio.master(), 0);
  t.script("ad_event ad_shown 1");
  EXPECT_EQ(t.lines("Ad showed!!!!!!!!!!!!!!"), 1);
  // That the ad showed doesn't free the run; only its closing does.
  EXPECT_EQ(t.run().ad_pause, 1);
  t.script("ad_event ad_hidden 1");
  EXPECT_EQ(t.run().ad_pause, 0);
  EXPECT_EQ(t.g().touch, 0);
  EXPECT_EQ(t.world().audio.master(), 1);
  // A touch after the ad must reach the run again and leave it unpaused.
  t.push(InputEvent::touch_down, 270, 500);
  t.step();
  EXPECT_EQ(t.g().paused, 0);
}

TEST(Interstitial, FailingToShowGivesTheRunBack) {
  EighthRun t;
  t.enter_eighth();
  // Runs through frame 31, so the ad has been asked for before the failure answers it. A failure
  // must free the run and restore the sound just as a closed ad does.
  t.s.run_until(t.entered + 31);
  t.script("ad_event ad_shown 0");
  EXPECT_EQ(t.lines("Ad failed to show!"), 1);
  EXPECT_EQ(t.run().ad_pause, 0);
  EXPECT_EQ(t.world().audio.master(), 1);
}

// The desktop's test ads, ticked once a frame as the window does and clicked on the button
// of a 108 x 192 frame image.
struct TestAds : EighthRun {
  TestAds() : net(world()) {
    // The game's load and show calls now go to net, whose answers come back as events without any
    // script() line.
    world().services.ads = &net;
    net.init(s.game().settings.ad_publisher_id, 0);
  }
  // Ticks the network before each game step, so a single frame is enough for a click to reach the
  // game.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      net.tick();
      step();
    }
  }
  // The point lies midway across the image (54 of 108) and near its bottom (170 of 192).
  void click_button() { net.click(54, 170, 108, 192); }
  TestAdNetwork net;
};

TEST(TestAdNetwork, TheInterstitialShowsOnFrame31AndClosesAtOnce) {
  TestAds t;
  ASSERT_TRUE(t.net.started());
  t.enter_eighth();
  t.frames(30);
  EXPECT_EQ(t.g().ad_loaded, 1);  // asked for at the entry, answered before it is due
  EXPECT_FALSE(t.net.showing());
  t.frames(1);
  ASSERT_TRUE(t.net.showing());
  EXPECT_EQ(t.world().audio.master(), 0);
  // Without a click the ad stays open and the run stays held, however many frames pass.
  t.frames(20);
  EXPECT_EQ(t.run().ad_pause, 1);
  t.click_button();
  EXPECT_FALSE(t.net.showing());
  t.frames(1);
  EXPECT_EQ(t.run().ad_pause, 0);
  EXPECT_EQ(t.world().audio.master(), 1);
  EXPECT_EQ(t.lines("Ad hidden!"), 1);
}

TEST(TestAdNetwork, TheRewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  for (bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "skipped");
    TestAds t;
    t.net.load_rewarded();
    // One frame more than the load delay, by which time the answer must have set reward_loaded.
    t.frames(TestAdNetwork::kLoadDelayFrames + 1);
    ASSERT_EQ(t.g().reward_loaded, 1);
    score_display& sd = t.waiting_for_video(50);
    t.net.show_rewarded();
    ASSERT_TRUE(t.net.rewarded_showing());
    t.frames(watched ? TestAdNetwork::kRewardSeconds * TestAdNetwork::kFramesPerSecond : 60);
    // Guards the set-up as well: the 60 frames of the skipped case must leave time on the
    // countdown, the full length none.
    EXPECT_EQ(t.net.seconds_left() == 0, watched);
    EXPECT_EQ(sd.rewardad_wait_return, 1);
    t.click_button();
    t.frames(1);
    // The wait ends either way; only the watched video sets rewardad_return and adds 20 to the 50
    // coins.
    EXPECT_EQ(sd.rewardad_wait, 0);
    EXPECT_EQ(sd.rewardad_return, watched ? 1 : 0);
    EXPECT_EQ(t.data().number(kKeyCatCoins), watched ? 70 : 50);
  }
}

TEST(TestAdNetwork, ShowingWithNothingLoadedAnswersAFailure) {
  TestAds t;
  score_display& sd = t.waiting_for_video(50);
  t.net.show_rewarded();
  EXPECT_FALSE(t.net.showing());
  // One frame to deliver the failure and one for the screen to end its wait.
  t.frames(2);
  EXPECT_EQ(sd.rewardad_wait, 0);
}

TEST(AdEvents, MalformedOrStrayEventsChangeNothingThePlayerOwns) {
  struct Case {
    const char* what;
    // False leaves out the game-over screen, so the reward arrives with nobody waiting for it.
    bool screen_waits;
    std::vector<AsyncEvent> events;
  };
  AsyncEvent no_value{std::string(kAdEventSource), {}};
  no_value.data.set("type", std::string(kAdEventPrefix) + "reward");
  // A valid reward whose number is replaced by text, so the value's type alone is wrong.
  AsyncEvent text_value = ad(ad_event::reward, 1);
  text_value.data.set("value", std::string("yes"));
  AsyncEvent no_type{std::string(kAdEventSource), {}};
  no_type.data.set("value", 1.0);
  AsyncEvent other_network = ad(ad_event::reward, 1);
  other_network.data.set("type", std::string("othernet_reward"));
  // In the last row the first event ends the wait unpaid, so the paying one after it finds no
  // screen waiting.
  const Case cases[] = {
      {"unknown suffix", true, {ad("reward_paid", 1)}},
      {"missing value", true, {no_value}},
      {"unreadable value", true, {text_value}},
      {"no type", true, {no_type}},
      {"another network's prefix", true, {other_network}},
      {"a reward with no game-over screen", false, {ad(ad_event::reward, 1)}},
      {"a reward after the video ended unpaid", true, {ad(ad_event::reward, 0), ad(ad_event::reward, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ads t;
    // Sets both counters to 50 for the row without a game-over screen too, so all rows share the
    // checks below.
    t.data().set(kKeyCatCoins, 50.0);
    t.run().coins_value = 50;
    if (c.screen_waits) t.waiting_for_video(50);
    const ValueMap owned = t.s.game().save.purchaseMap;
    for (const AsyncEvent& e : c.events) t.deliver(e);
    // The run's counter grows only as coins land, so a wrong pay-out might not show there before
    // this.
    t.settle();
    EXPECT_EQ(t.data().number(kKeyCatCoins), 50);
    EXPECT_EQ(t.run().coins_value, 50);
    EXPECT_EQ(t.s.game().save.purchaseMap.entries(), owned.entries());
    EXPECT_EQ(t.lines("Reward OK!"), 0);
  }
}

TEST(AdEvents, ARewardArrivingTwicePaysOnce) {
  Ads t;
  t.waiting_for_video(50);
  t.deliver(ad(ad_event::reward, 1));
  // The first reward ended the wait, so the second must add nothing: 70, not 90.
  t.deliver(ad(ad_event::reward, 1));
  t.settle();
  EXPECT_EQ(t.data().number(kKeyCatCoins), 70);
  EXPECT_EQ(t.run().coins_value, 70);
}

TEST(AdEvents, TheLogOnlyEventsWriteTheirLines) {
  struct Case {
    std::string_view suffix;
    double value;
    const char* line;
  };
  const Case cases[] = {
      {ad_event::ad_clicked, 1, "Ad clicked!"},
      {ad_event::reward_hidden, 1, "Reward hidden!"},
      {ad_event::reward_clicked, 1, "Reward clicked!"},
      {ad_event::banner_clicked, 1, "Banner clicked!"},
      {ad_event::offer_reward, 15, "Offer Wall Reward OK! +15"},
      {ad_event::offer_reward, 0, "Offer Wall No Any Reward"},
      {ad_event::offer_loaded, 1, "Offer Wall was loaded and shown!"},
      {ad_event::offer_loaded, 0, "Offer Wall failed to load!"},
      {ad_event::offer_closed, 1, "Offer Wall closed!"},
      {ad_event::offer_reward_error, 1, "Offer Wall Reward error!"},
  };
  // One room serves all rows, since lines() empties the log after each of them.
  Ads t;
  // Read first because the offer wall's reward of 15 is only logged: the saved coins must not
  // move.
  const double coins = t.data().number(kKeyCatCoins);
  for (const Case& c : cases) {
    t.deliver(ad(c.suffix, c.value));
    EXPECT_EQ(t.lines(c.line), 1) << c.line;
  }
  EXPECT_EQ(t.data().number(kKeyCatCoins), coins);
}

}  // namespace
}  // namespace mc
