// Hostile answers from the device's services, one table per service: the store's events
// (repeated, out of order, absurd numbers, absurd prices), share results naming targets the
// game does not know, a clock that jumps far back or ahead around the free gift, and
// displays of absurd sizes. Each row must end without a crash or hang, with no coin or cat
// lost or given twice. (The store's plainly malformed records are in store_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "catselect_fixture.h"
#include "economy/gift.h"
#include "economy/purchase_cat.h"
#include "economy/store.h"
#include "platform/ad_events.h"
#include "platform/outside_text.h"
#include "platform/view.h"
#include "results/banners.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"
#include "services/share.h"
#include "test_support.h"

namespace mc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

AsyncEvent store_event(double type, double index) {
  AsyncEvent e{std::string(kStoreEventSource), {}};
  e.data.set("type", type);
  e.data.set("index", index);
  return e;
}

// --- the store ------------------------------------------------------------------------------

// The cat select screen open over a game-over screen, the store answering by hand.
struct StoreRoom : testing::CatSelect {
  StoreRoom() : CatSelect(10) { step(); }
  LocalStore& store() { return s.app().store; }
  void deliver(const AsyncEvent& e) {
    world().queue_async(e);
    step();
  }
  void bought(double index, const std::string& product) {
    store().set_purchase(index, kPurchaseStatusBought, product);
  }
  double coins() { return world().find_first<mastercontrol>()->coins_value; }
  ValueMap& data() { return s.game().save.dataMap; }
  int owned() { return marked_products(s.game().save.purchaseMap); }
};

TEST(HostileStore, EveryAnswerGrantsAtMostOnce) {
  struct Row {
    const char* what;
    std::function<void(StoreRoom&)> send;
    int cats_gained;     // owned cats, beyond the two of every save
    int overlays;        // purchase overlays opened
    double coins_gained;
    double ads_off;
  };
  const std::string huge_digits(10000, '9');
  const std::string huge_letters(10000, 'x');
  const Row rows[] = {
      {"the same purchase three times",
       [](StoreRoom& t) {
         t.bought(1, "vok.cat.9");
         for (int i = 0; i < 3; ++i) t.deliver(store_event(kStoreEventPurchase, 1));
       },
       1, 1, 0, 1},
      {"the event before its record, then again",
       [](StoreRoom& t) {
         t.deliver(store_event(kStoreEventPurchase, 1));
         t.bought(1, "vok.cat.9");
         t.deliver(store_event(kStoreEventPurchase, 1));
       },
       1, 1, 0, 1},
      {"two records of one cat under two indexes",
       [](StoreRoom& t) {
         t.bought(1, "vok.cat.9");
         t.bought(2, "vok.cat.9");
         t.deliver(store_event(kStoreEventPurchase, 2));
         t.deliver(store_event(kStoreEventPurchase, 1));
       },
       1, 1, 0, 1},
      {"the lucky cat twice, and its restore",
       [](StoreRoom& t) {
         t.bought(1, "vok.cat.50");
         t.deliver(store_event(kStoreEventPurchase, 1));
         t.deliver(store_event(kStoreEventPurchase, 1));
         t.deliver(store_event(kStoreEventRestore, 1));
       },
       1, 1, kLuckyBonusCoins, 1},
      {"a restore event with no settings screen",
       [](StoreRoom& t) {
         t.bought(1, "vok.cat.9");
         t.deliver(store_event(kStoreEventRestore, 1));
       },
       0, 0, 0, 0},
      {"index NaN", [](StoreRoom& t) { t.deliver(store_event(kStoreEventPurchase, kNaN)); }, 0, 0, 0, 0},
      {"index infinite", [](StoreRoom& t) { t.deliver(store_event(kStoreEventPurchase, kInf)); }, 0, 0, 0, 0},
      {"index 1e300",
       [](StoreRoom& t) {
         t.bought(1e300, "vok.cat.9");
         t.deliver(store_event(kStoreEventPurchase, 1e300));
       },
       1, 1, 0, 1},
      {"type -1e300", [](StoreRoom& t) { t.deliver(store_event(-1e300, 1)); }, 0, 0, 0, 0},
      {"a price of 10 000 nines",
       [&](StoreRoom& t) {
         t.store().set_price("vok.cat.9", huge_digits);
         t.bought(1, "vok.cat.9");
         t.deliver(store_event(kStoreEventPurchase, 1));
       },
       1, 1, 0, 1},
      {"a price of 10 000 letters",
       [&](StoreRoom& t) {
         t.store().set_price("vok.cat.9", huge_letters);
         t.bought(1, "vok.cat.9");
         t.deliver(store_event(kStoreEventPurchase, 1));
       },
       1, 1, 0, 0},
      {"a price with no digits",
       [](StoreRoom& t) {
         t.store().set_price("vok.cat.9", "€.,-");
         t.bought(1, "vok.cat.9");
         t.deliver(store_event(kStoreEventPurchase, 1));
       },
       1, 1, 0, 0},
      {"a thousand events of no purchase",
       [](StoreRoom& t) {
         for (int i = 0; i < 1000; ++i) t.world().queue_async(store_event(kStoreEventPurchase, 500 + i));
         t.step();
       },
       0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    StoreRoom t;
    const int owned_before = t.owned();
    const double coins_before = t.coins();
    r.send(t);
    t.step(30);  // the overlay and the screen draw what they were given
    EXPECT_EQ(t.owned() - owned_before, r.cats_gained) << r.what;
    EXPECT_EQ(t.count<purchase_cat>(), r.overlays) << r.what;
    EXPECT_EQ(t.coins() - coins_before, r.coins_gained) << r.what;
    EXPECT_EQ(t.data().number(kKeyAdsOff), r.ads_off) << r.what;
    EXPECT_EQ(t.screen->purchase_wait, 0) << r.what;
  }
}

// The cat select screen fetches, caches and draws whatever the store calls a price.
TEST(HostileStore, AbsurdPriceTextsAreShownWithoutHarm) {
  const std::string rows[] = {std::string(10000, '9'), std::string(10000, 'x'), "", "€.,-",
                              std::string(5 << 20, '9')};
  for (const std::string& price : rows) {
    StoreRoom t;
    t.screen->close();
    t.step();
    t.store().set_default_price(price);
    testing::open_on_game_over<catselect_mastercontrol>(t.world());
    t.step(30);
    ASSERT_TRUE(t.world().exists<catselect_mastercontrol>()) << price.substr(0, 8);
    const Value* cached = t.data().find("iap_price_1");
    ASSERT_NE(cached, nullptr);
    // Kept, but never more of it than a price can sensibly be: a huge one would make the
    // map too large to save.
    EXPECT_TRUE(std::get<std::string>(*cached) == price.substr(0, kMaxOutsideTextBytes)) << price.substr(0, 8);
    EXPECT_TRUE(t.s.game().save.save_dataMap()) << "the price leaves the map small enough to save";
    const ShownPrices shown = shown_prices(PriceTexts{price, price, price, price, price, price}, true);
    EXPECT_TRUE(std::isfinite(shown.ordinary.offset)) << price.substr(0, 8);
    EXPECT_EQ(shown.tiers[0].text, price) << "no digits, or not all zeros: never free";
  }
}

// --- sharing --------------------------------------------------------------------------------

TEST(HostileShare, UnknownTargetsGetASensibleNotice) {
  struct Row {
    const char* what;
    ShareOutcome outcome;
    std::string notice;  // empty: nothing is announced
  };
  const std::string long_name(10000, 'n');
  const Row rows[] = {
      {"an unknown number, named", {true, 99, "Pinterest"}, "Share completed successfully with Pinterest."},
      {"an unknown number, unnamed", {true, 99, ""}, ""},
      {"the smallest number", {true, std::numeric_limits<int>::min(), ""}, ""},
      {"the largest number", {true, std::numeric_limits<int>::max(), ""}, ""},
      {"a name of 10 000 letters, cut", {true, 99, long_name},
       "Share completed successfully with " + long_name.substr(0, kMaxOutsideTextBytes) + "."},
      {"a known number keeps its name", {true, 4, "X"}, "Share completed successfully with Mail."},
      {"not completed", {false, 4, "Mail"}, ""},
  };
  DevLog log;
  for (const Row& r : rows) EXPECT_EQ(share_completion_notice(r.outcome, log), r.notice) << r.what;
  // The script's answers are checked where they are read: a share sheet's activity is a
  // whole number, completion 0 or 1.
  EXPECT_EQ(testing::unrefused_lines({{"1 share_result 1 1e300"}, {"1 share_result 1 4.5"},
                                      {"1 share_result 1 nan"}, {"1 share_result 2 4"},
                                      {"1 share_result yes 4"}, {"1 share_result 1"}}),
            "");
}

// --- the clock and the free gift ------------------------------------------------------------

// The game-over screen in the play room with the next gift due at `gift_in_minutes` from
// now (NaN: the save holds no usable time), the clock then moved by `jump_seconds`.
struct GiftClock : testing::PlayRoom {
  GiftClock(double gift_in_minutes, double jump_seconds) {
    const DateTime now = world().clock.now();
    s.game().save.dataMap.set("gift_time", std::isnan(gift_in_minutes)
                                               ? kNaN
                                               : datetime_plus_minutes(now, gift_in_minutes));
    world().clock.advance(jump_seconds);
    over = &game_over(1, 20);
    while (s.frame() < 2000 && !(over->displace == 0 && over->banner_displace >= kBandOpen)) step();
  }
  double gift_time() { return s.game().save.dataMap.number("gift_time"); }
  score_display* over = nullptr;
};

TEST(HostileClock, TheGiftIsNeverFurtherOffThanTheLongestWait) {
  constexpr double kLongestWaitMinutes = 360;
  constexpr double kYear = 365.0 * 24 * 3600;
  struct Row {
    const char* what;
    double gift_in_minutes;
    double jump_seconds;
    bool ready;
  };
  const Row rows[] = {
      {"due in five minutes, no jump", 5, 0, false},
      {"due in five minutes, clock a year ahead", 5, kYear, true},
      {"due in five minutes, clock ten thousand years ahead", 5, 1e4 * kYear, true},
      {"due in five minutes, clock a year back", 5, -kYear, false},
      {"due in five minutes, clock back to before 0000", 5, -1e13, false},
      {"due a million years on (a clock that was far ahead)", 1e6 * 525600, 0, false},
      {"due at no usable time", kNaN, 0, false},
  };
  for (const Row& r : rows) {
    GiftClock t(r.gift_in_minutes, r.jump_seconds);
    const DateTime now = t.world().clock.now();
    const double wait_minutes = (t.gift_time() - now) / 60;
    EXPECT_LE(wait_minutes, kLongestWaitMinutes) << r.what;
    EXPECT_EQ(t.gift_time() < now, r.ready) << r.what;
    SaveStore saved(t.t.dir.path());
    saved.load_or_create(0);
    EXPECT_EQ(saved.dataMap.number("gift_time"), t.gift_time()) << r.what;
    const GiftCountdown c = gift_countdown(t.gift_time(), now);
    EXPECT_LE(c.hours * 60 + c.minutes, kLongestWaitMinutes) << r.what;
  }
}

// A gift opened with the clock far ahead schedules its notice and pays once; the clock
// coming back afterwards neither pays again nor locks the gift away for years.
TEST(HostileClock, AGiftOpenedFarAheadPaysOnce) {
  GiftClock t(5, 1e4 * 365.0 * 24 * 3600);
  const double before = t.world().find_first<mastercontrol>()->coins_value;
  testing::open_on_game_over<gift>(t.world());
  const View& v = t.world().view;
  t.push(InputEvent::touch_down, v.w / 2, v.h - 50);
  t.step();
  t.push(InputEvent::touch_up, v.w / 2, v.h - 50);
  t.step(600);
  const double paid = t.world().find_first<mastercontrol>()->coins_value - before;
  EXPECT_GT(paid, 0);
  EXPECT_TRUE(t.world().exists<gift>());
  t.world().find_first<gift>()->destroy();
  t.over->destroy();
  t.world().clock.advance(-1e4 * 365.0 * 24 * 3600);
  score_display& again = *t.world().create<score_display>(0, 0);
  t.step(120);
  EXPECT_LE(t.gift_time() - t.world().clock.now(), 360 * 60.0);
  EXPECT_EQ(t.world().find_first<mastercontrol>()->coins_value - before, paid);
  (void)again;
}

// --- the ad network -------------------------------------------------------------------------

AsyncEvent ad_event_of(const std::string& type, const Value* value) {
  AsyncEvent e{std::string(kAdEventSource), {}};
  e.data.set("type", type);
  if (value) e.data.set("value", *value);
  return e;
}

TEST(HostileAds, ARewardPaysOnceAndOnlyToAWaitingScreen) {
  const std::string reward = std::string(kAdEventPrefix) + std::string(ad_event::reward);
  const Value one = 1.0, words = std::string("yes"), nan = kNaN;
  struct Row {
    const char* what;
    bool screen_waits;  // a game-over screen stands, waiting for its video
    std::vector<AsyncEvent> events;
    double coins_saved;
  };
  const Row rows[] = {
      {"a reward", true, {ad_event_of(reward, &one)}, 20},
      {"the reward twice", true, {ad_event_of(reward, &one), ad_event_of(reward, &one)}, 20},
      {"a reward with no game-over screen", false, {ad_event_of(reward, &one)}, 0},
      {"a reward without a value", true, {ad_event_of(reward, nullptr)}, 0},
      {"a reward in words", true, {ad_event_of(reward, &words)}, 0},
      {"a reward of NaN", true, {ad_event_of(reward, &nan)}, 0},
      {"an unknown suffix", true, {ad_event_of(std::string(kAdEventPrefix) + "reward_x", &one)}, 0},
      {"another network's reward", true, {ad_event_of("othernet_reward", &one)}, 0},
  };
  for (const Row& r : rows) {
    testing::PlayRoom t;
    t.cat->destroy();
    score_display* over = nullptr;
    if (r.screen_waits) {
      over = &t.game_over(1, 0);
      t.step(60);
      over->rewardad_wait = 1;  // as the rewarded banner's tap leaves it
    }
    const double before = t.s.game().save.dataMap.number(kKeyCatCoins);
    for (const AsyncEvent& e : r.events) {
      t.world().queue_async(e);
      t.step();
    }
    t.step(300);  // the coins fly in
    EXPECT_EQ(t.s.game().save.dataMap.number(kKeyCatCoins) - before, r.coins_saved) << r.what;
  }
}

// --- display sizes --------------------------------------------------------------------------

TEST(HostileDisplay, AbsurdSizesGiveAUsableView) {
  struct Row {
    int w, h;
    int view_w, view_h;
  };
  const Row rows[] = {
      {1, 1, kFrameDivisor, kFrameDivisor},
      {10000, 10, kMaxViewSide, 10},
      {10, 10000, kBaseViewW, kMaxViewSide},
      {0, 0, kBaseViewW, kBaseViewH},
      {-5, 960, kBaseViewW, kBaseViewH},
      {std::numeric_limits<int>::max(), 1, kMaxViewSide, kFrameDivisor},
  };
  for (const Row& r : rows) {
    const ViewSize v = compute_view_size(r.w, r.h);
    EXPECT_EQ(v.w, r.view_w) << r.w << "x" << r.h;
    EXPECT_EQ(v.h, r.view_h) << r.w << "x" << r.h;
  }
}

// The whole game through a few hundred frames (the boot, the play room, a run started by a
// tap) on each absurd display, drawing every frame.
TEST(HostileDisplay, TheGameRunsOnAbsurdDisplays) {
  const std::pair<int, int> rows[] = {{1, 1}, {10000, 10}, {0, 0}};
  for (const auto& [w, h] : rows) {
    testing::Session t("300 touch_down 2 2\n302 touch_up 2 2\n", w, h);
    t.s.run_until(400);
    EXPECT_EQ(t.s.frame(), 400) << w << "x" << h;
    EXPECT_GT(t.s.world().frame_image().w(), 0) << w << "x" << h;
    EXPECT_GT(t.s.world().frame_image().h(), 0) << w << "x" << h;
  }
}

}  // namespace
}  // namespace mc
