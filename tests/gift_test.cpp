// The free gift over the game-over screen: what it pays and when the next one comes, what
// the opening tap saves and schedules, the opening's length, the coins that fly into the
// counter, and the ways back to the game-over screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "economy/flying_coins.h"
#include "economy/gift.h"
#include "play_room.h"
#include "save/save_defaults.h"

namespace mc {
namespace {

// Each test builds a room with the game-over screen standing, feeds it touches or keys, steps
// frames and then reads the objects, the save map, the save on disk and the scheduled notices. The
// gift's amount and wait are fixed once its screen is open. Releasing the big button writes the
// new balance, while the counter on screen catches up only as coins land, so the two must be read
// apart. Later steps depend on earlier ones: open the screen, press, let the opening run out, let
// the coins land, then press again to leave.
constexpr int kOpeningFrames = 60;   // from the tap to the open box
// A tap here leaves the gift screen before the opening, as the back key does.
constexpr double kBackX = 50, kBackY = 50;

// The play room with the game-over screen standing and taking input.
struct GiftRoom : testing::PlayRoom {
  // Steps until the screen has settled, since the tests tap it or open the gift over it at once.
  // The bound of 1000 frames ends the wait if it never settles.
  explicit GiftRoom(double coins = 20) {
    over = &game_over(1, coins);
    // Until its banners have slid in and open.
    while (s.frame() < 1000 && !(over->displace == 0 && over->banner_displace >= kBandOpen)) step();
  }
  ValueMap& data() { return s.game().save.dataMap; }
  // The counter on screen, not the balance under kKeyCatCoins: right after a first gift opened
  // with 20 coins this is 20 while the save holds 100.
  double coins_value() { return world().find_first<mastercontrol>()->coins_value; }
  // The reference is good only while the gift screen exists, so tests that close it must ask the
  // world instead.
  gift& open() {
    testing::open_on_game_over<gift>(world());
    return *world().find_first<gift>();
  }
  // The big button's middle, in view coordinates. Returns the clock at the release.
  DateTime press_big_button() {
    const View& v = world().view;
    push(InputEvent::touch_down, v.w / 2, v.h - 50);
    step();
    // Read between the two steps, because the wait for the next gift runs from the release and the
    // saved time is compared exactly.
    const DateTime released = world().clock.now();
    push(InputEvent::touch_up, v.w / 2, v.h - 50);
    step();
    return released;
  }
  void back_key() {
    world().input.push({InputEvent::key_down, 0, 0, Key::backspace});
    step();
    world().input.push({InputEvent::key_up, 0, 0, Key::backspace});
    step();
  }
  // Runs until the last flying coin has landed (or a minute has passed).
  void land_all_coins() {
    for (int i = 0; i < 3600 && world().exists<catcoin_bigsmall>(); ++i) step();
  }
  // Loads a second store from the room's folder, so it shows what reached the disk and not what
  // the running game holds in memory.
  SaveStore saved() {
    SaveStore store(t.dir.path());
    store.load_or_create(0);
    return store;
  }
  // The gift-ready notices scheduled so far.
  std::vector<LocalNotifications::Scheduled> notices() {
    std::vector<LocalNotifications::Scheduled> out;
    for (const auto& n : s.app().notifications.scheduled()) {
      if (n.tag == "daily_reward") out.push_back(n);
    }
    return out;
  }

  // Points to the screen made in the constructor, which stays in the world, inactive, while the
  // gift is open.
  score_display* over = nullptr;
};

TEST(GiftChoice, AmountAndDelayFollowTheCount) {
  struct Case {
    double count, coins;
    std::vector<double> amounts;  // any of these
    double minutes;
  };
  // The count is of gifts already opened: 0 means the first gift, which pays 80 and makes the next
  // one wait a minute.
  const Case cases[] = {
      {0, 500, {80}, 1},
      {1, 500, {80}, 2},
      {2, 500, {80, 60}, 5},
      {3, 0, {80, 60}, 30},
      {4, 0, {80, 60, 40}, 180},
      {7, 49, {40}, 360},
      {40, 70, {20, 40, 60, 80}, 360},  // rich: at random
  };
  Random random;
  for (const Case& c : cases) {
    // Some rows allow several amounts, so one draw could pass by luck. Each of the twenty must be
    // in the row's list, though not every listed amount has to turn up.
    for (int draw = 0; draw < 20; ++draw) {
      const GiftChoice g = choose_gift(c.count, c.coins, random);
      EXPECT_NE(std::find(c.amounts.begin(), c.amounts.end(), kGiftCoins[size_t(g.tier)]), c.amounts.end())
          << "count " << c.count << " coins " << c.coins;
      EXPECT_EQ(g.minutes, c.minutes) << "count " << c.count;
    }
  }
}

TEST(GiftScreen, FromTheSixthGiftTheBalanceSetsTheAmount) {
  struct Case {
    double coins, amount;
  };
  // Each balance here has a single outcome, so the amount is compared exactly. 9 and 10 lie on
  // either side of a step from 80 to 60, and 69 still pays 20, while the 70 in the table above is
  // drawn at random.
  for (const Case& c : {Case{9, 80}, Case{10, 60}, Case{69, 20}}) {
    GiftRoom room(c.coins);
    // Has to be set before open(), which settles the amount and the wait. Five opened gifts make
    // this the sixth.
    room.data().set(kKeyGiftCount, 5.0);
    const gift& g = room.open();
    EXPECT_EQ(g.coingift_value, c.amount) << c.coins << " coins";
    EXPECT_EQ(g.gift_addtime, 360) << c.coins << " coins";
  }
}

TEST(GiftScreen, TheGiftBannerOpensItOverTheGameOverScreen) {
  GiftRoom room;
  const score_display& sd = *room.over;
  ASSERT_EQ(sd.draw_award_banner, 1) << "a fresh save's gift is ready";
  const View& v = room.world().view;
  const Sprite& b = room.world().sprites.get("spr_button_gift");
  // The banner's current vertical offset, added to the tap so that it lands where the button is
  // now.
  const double shift = sd.award_banner_y - sd.banner_ydisplace;
  room.tap(v.w - 5 - 2.5 * b.w, v.h / 2 + 2 * b.h - 30 + shift);

  const gift* g = room.world().find_first<gift>();
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(sd.active()) << "the game-over screen stands aside";
  EXPECT_TRUE(room.world().exists<coindisplay>());
  EXPECT_EQ(g->coingift_value, 80);
  EXPECT_EQ(g->gift_addtime, 1);
}

TEST(GiftScreen, OpeningSavesTheNextGiftAndTheBalanceAtOnce) {
  for (double alerts : {1.0, 0.0}) {
    GiftRoom room(20);
    // Set before the press, since the release is what schedules the notice. The saved values must
    // be the same with alerts on or off.
    room.data().set("alerts", alerts);
    room.open();
    const DateTime tapped = room.press_big_button();
    const DateTime next = datetime_plus_minutes(tapped, 1);

    SaveStore saved = room.saved();  // as if the app were closed now, before any coin lands
    EXPECT_EQ(saved.dataMap.number(kKeyGiftTime), next) << "alerts " << alerts;
    EXPECT_EQ(saved.dataMap.number(kKeyGiftCount), 1) << "alerts " << alerts;
    // The 20 coins held plus the first gift's 80.
    EXPECT_EQ(saved.dataMap.number(kKeyCatCoins), 100) << "alerts " << alerts;
    EXPECT_EQ(room.coins_value(), 20) << "the coins have yet to fly";

    if (alerts == 1) {
      ASSERT_EQ(room.notices().size(), 1u);
      const auto n = room.notices().front();
      EXPECT_EQ(n.when, next);
      EXPECT_EQ(n.title, "Meow Meow!");
      EXPECT_EQ(n.text, "Your free gift is ready!");
      EXPECT_EQ(n.tag, "daily_reward");
    } else {
      EXPECT_TRUE(room.notices().empty());
    }
  }
}

TEST(GiftScreen, TheBoxOpensSixtyFramesAfterTheTap) {
  GiftRoom room;
  gift& g = room.open();
  room.press_big_button();
  // The press has already stepped the frame that handles the release, so counting starts after it:
  // 59 more frames leave the box shut and the 60th opens it.
  room.step(kOpeningFrames - 1);
  EXPECT_EQ(g.box_opened, 0);
  EXPECT_EQ(g.open_box, 1);
  room.step();
  EXPECT_EQ(g.box_opened, 1) << "box_index " << g.box_index;
  EXPECT_EQ(g.open_box, 0);
  EXPECT_EQ(g.flash_alpha, 1);
  EXPECT_EQ(g.button_sprite, "spr_button_done");
}

TEST(FlyingCoins, AsManyAsTheGiftAndEachArrivalPaysOne) {
  GiftRoom room(20);
  gift& g = room.open();
  room.press_big_button();
  room.step(kOpeningFrames);
  ASSERT_EQ(g.box_opened, 1);
  EXPECT_EQ(room.count<catcoin_bigsmall>(), 80);

  const View& v = room.world().view;
  // Checked in the frame the box opens, before the coins travel to the counter and leave these
  // bounds.
  room.world().for_each<catcoin_bigsmall>([&](catcoin_bigsmall& c) {
    EXPECT_GE(std::abs(c.y - (v.top() + v.h / 2)), 110) << "clear of the amount";
    EXPECT_GE(c.x, v.left() + 30);
    EXPECT_LE(c.x, v.right() - 30);
  });

  // Already the full 100, so the loop below must bring the counter from 20 up to it without the
  // save changing the target.
  const double saved = room.data().number(kKeyCatCoins);
  while (room.world().exists<catcoin_bigsmall>()) {
    const int before = room.count<catcoin_bigsmall>();
    const double shown = room.coins_value();
    room.step();
    // Compares the counter's rise with the coins gone in the same frame, so two landing together
    // must pay two.
    EXPECT_EQ(room.coins_value() - shown, before - room.count<catcoin_bigsmall>());
    ASSERT_LT(room.s.frame(), 10000) << "the coins never arrive";
  }
  EXPECT_EQ(room.coins_value(), saved);
  EXPECT_EQ(saved, 100);
}

TEST(GiftScreen, DoneWaitsForTheCoinsThenHandsBack) {
  GiftRoom room;
  gift& g = room.open();
  room.press_big_button();
  room.step(kOpeningFrames + 1);
  room.press_big_button();  // coins still flying: nothing
  EXPECT_TRUE(g.alive());

  room.land_all_coins();
  room.press_big_button();
  EXPECT_FALSE(room.world().exists<gift>());
  EXPECT_FALSE(room.world().exists<coindisplay>());
  const score_display& sd = *room.over;
  EXPECT_TRUE(sd.active());
  EXPECT_EQ(sd.award_return, 1) << "the banner counts down to the next gift";
  // Read before any further step, because the slide starts again within the next two frames.
  EXPECT_EQ(sd.start_displace, 0) << "and slides in again";
  room.step(2);
  EXPECT_EQ(sd.start_displace, 1);
}

TEST(GiftScreen, BackLeavesOnlyBeforeTheTap) {
  for (bool by_key : {true, false}) {
    GiftRoom room;
    // Taken before the screen opens, to show that leaving without a tap changes neither value on
    // disk.
    const double count = room.data().number(kKeyGiftCount);
    const double when = room.data().number(kKeyGiftTime);
    room.open();
    if (by_key) room.back_key(); else room.tap(kBackX, kBackY);
    EXPECT_FALSE(room.world().exists<gift>()) << "key " << by_key;
    EXPECT_FALSE(room.world().exists<coindisplay>()) << "key " << by_key;
    EXPECT_TRUE(room.over->active()) << "key " << by_key;
    EXPECT_EQ(room.over->award_return, 0) << "the gift stays ready";
    EXPECT_EQ(room.saved().dataMap.number(kKeyGiftCount), count);
    EXPECT_EQ(room.saved().dataMap.number(kKeyGiftTime), when);
  }
  GiftRoom room;
  room.open();
  room.press_big_button();
  // Both ways out are tried soon after the release, when the next gift's time is already saved.
  room.back_key();
  room.tap(kBackX, kBackY);
  EXPECT_TRUE(room.world().exists<gift>()) << "back after the tap does nothing";
}

}  // namespace
}  // namespace mc
