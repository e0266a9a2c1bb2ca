// The store's answers as boot_social takes them: purchases with the cat select screen open
// or closed, the lucky cat's bonus, the ads-off rule, the Android restore, the script
// commands that stand in for the store, and answers that are malformed or come twice.
#include <gtest/gtest.h>

#include "catselect_fixture.h"
#include "economy/lucky_info.h"
#include "economy/purchase_cat.h"
#include "economy/store.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::CatSelect;

// The lucky-cat panel's buy button on the 540 x 960 view.
constexpr double kLuckyBuyX = 270, kLuckyBuyY = 680;
constexpr double kLuckySprite = 51;
constexpr double kPlainCatSprite = 10;  // product 9, not owned on a fresh save

AsyncEvent store_event(double type, double index) {
  AsyncEvent e{std::string(kStoreEventSource), {}};
  e.data.set("type", type);
  e.data.set("index", index);
  return e;
}

// The cat select screen open (or, with `open` false, closed again before the answer),
// and the store's answers delivered as the device delivers them.
struct Store : CatSelect {
  explicit Store(double saved = kPlainCatSprite) : CatSelect(saved) { step(); }
  LocalStore& store() { return s.app().store; }
  // The store reports purchase `index` of `product` with `status`, then its event.
  void answer(double index, const std::string& product, double status = kPurchaseStatusBought) {
    store().set_purchase(index, status, product);
    deliver(store_event(kStoreEventPurchase, index));
  }
  void deliver(const AsyncEvent& e) {
    world().queue_async(e);
    step();
  }
  double coins() { return world().find_first<mastercontrol>()->coins_value; }
  ValueMap& data() { return s.game().save.dataMap; }
  ValueMap& owned() { return s.game().save.purchaseMap; }
  ValueMap& reported() { return s.game().save.purchaseMapR; }
  int overlays() { return count<purchase_cat>(); }
};

TEST(StorePurchase, TheLuckyCatFromThePanelPaysOnceAndSwitchesTheAdsOff) {
  Store t(kLuckySprite);
  t.tap(testing::kBottomX, testing::kBottomY);  // the lucky face opens the panel
  ASSERT_TRUE(t.world().exists<lucky_info>());
  t.take_log();
  t.push(InputEvent::touch_down, kLuckyBuyX, kLuckyBuyY);
  t.step(5);  // held: asks once, then the purchase wait refuses
  t.push(InputEvent::touch_up, kLuckyBuyX, kLuckyBuyY);
  t.step();
  t.take_log();
  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "store: buy vok.cat.50"), 1);
  EXPECT_EQ(t.screen->purchase_wait, lucky_info::kPurchaseWaitFrames - 5);

  const double before = t.coins();
  t.answer(1, "vok.cat.50");
  EXPECT_FALSE(t.world().exists<lucky_info>());
  EXPECT_EQ(t.overlays(), 1);
  EXPECT_EQ(t.coins(), before + kLuckyBonusCoins);
  EXPECT_EQ(t.data().number(kKeyCatCoins), before + kLuckyBonusCoins);
  EXPECT_EQ(t.data().number(kKeyLuckyBonusPaid), 1);
  EXPECT_EQ(t.data().number(kKeyAdsOff), 1);  // "$0.99" has digits other than 0
  EXPECT_EQ(t.owned().number("vok.cat.50"), 1);
  EXPECT_EQ(t.screen->purchase_wait, 0);

  // The same answer again grants nothing more and opens no second overlay.
  t.deliver(store_event(kStoreEventPurchase, 1));
  EXPECT_EQ(t.coins(), before + kLuckyBonusCoins);
  EXPECT_EQ(t.overlays(), 1);
}

// The lucky cat can only be bought, so buying it often completes the first group: the
// all-cats achievement is reported the moment the purchase overlay opens, not only when the
// leaderboards screen opens some day.
TEST(StorePurchase, BuyingTheLastCatOfTheFirstGroupReportsTheAchievementAtOnce) {
  Store t(kPlainCatSprite);
  for (int p = 1; p < kMainGroupSize; ++p) t.owned().set(product_key(p), 1.0);  // all but the lucky cat
  t.s.app().game_services.set_available(true);
  t.take_log();
  t.answer(1, "vok.cat.50");
  ASSERT_EQ(t.overlays(), 1);
  t.take_log();
  EXPECT_TRUE(t.logged("game_services: achievement android_ach_unlock50_placeholder 100%"));
}

TEST(StorePurchase, OnlyAPriceWithANonZeroDigitSwitchesTheAdsOff) {
  struct Case {
    const char* price;
    double ads_off;
  };
  const Case cases[] = {{"$0.99", 1}, {"1,99 €", 1}, {"0.00", 0}, {"0,00 €", 0}, {"free", 0}};
  for (const Case& c : cases) {
    Store t;
    t.store().set_price("vok.cat.9", c.price);
    t.answer(1, "vok.cat.9");
    EXPECT_EQ(t.owned().number("vok.cat.9"), 1) << c.price;  // the cat is the player's either way
    EXPECT_EQ(t.data().number(kKeyAdsOff), c.ads_off) << c.price;
    EXPECT_EQ(t.data().number(kKeyLuckyBonusPaid), 0) << c.price;
  }
}

TEST(StorePurchase, WithTheScreenClosedOnAndroidItWaitsForRestore) {
  Store t;
  t.screen->close();
  t.step();
  t.answer(1, "vok.cat.9");
  EXPECT_EQ(t.reported().number("vok.cat.9"), 1);
  EXPECT_EQ(t.owned().number("vok.cat.9"), 0);
  EXPECT_EQ(t.overlays(), 0);
  EXPECT_EQ(t.data().number(kKeyAdsOff), 0);

  EXPECT_EQ(restorepurchases_android(t.s.game()), kRestoreSuccess);
  EXPECT_EQ(t.owned().number("vok.cat.9"), 1);
  EXPECT_EQ(t.data().number(kKeyAdsOff), 1);
  EXPECT_EQ(restorepurchases_ios(t.s.game()), 3);  // products 1, 51 and 9
}

TEST(StorePurchase, AnAndroidRestoreOfTheLuckyCatPaysItsBonusOnce) {
  Store t;
  t.screen->close();
  t.step();
  t.answer(1, "vok.cat.50");
  const double before = t.coins();
  EXPECT_EQ(restorepurchases_android(t.s.game()), kRestoreSuccess);
  EXPECT_EQ(t.coins(), before + kLuckyBonusCoins);
  restorepurchases_android(t.s.game());
  EXPECT_EQ(t.coins(), before + kLuckyBonusCoins);
}

// A fresh save marks only the free product 1 as reported: nothing was bought, so nothing is
// restored and the ads stay on.
TEST(StoreRestore, FreshMapsHaveNothingToRestore) {
  testing::PlayRoom t;
  EXPECT_EQ(restorepurchases_android(t.s.game()), kNothingToRestore);
  EXPECT_EQ(t.s.game().save.dataMap.number(kKeyAdsOff), 0);
  EXPECT_EQ(restorepurchases_ios(t.s.game()), 2);
}

TEST(StoreEvents, MalformedAnswersChangeNeitherMap) {
  struct Case {
    const char* what;
    std::function<void(Store&)> send;
  };
  using Fields = std::vector<std::pair<std::string, Value>>;
  auto with_record = [](Fields fields) {
    return [fields](Store& t) {
      ValueMap record;
      for (const auto& [k, v] : fields) record.set(k, v);
      t.store().set_purchase_record(7, record);
      t.deliver(store_event(kStoreEventPurchase, 7));
    };
  };
  const Case cases[] = {
      {"no type", [](Store& t) {
         AsyncEvent e{std::string(kStoreEventSource), {}};
         e.data.set("index", 1.0);
         t.deliver(e);
       }},
      {"a type in words", [](Store& t) {
         AsyncEvent e = store_event(0, 1);
         e.data.set("type", std::string("purchase"));
         t.deliver(e);
       }},
      {"no index", [](Store& t) {
         AsyncEvent e{std::string(kStoreEventSource), {}};
         e.data.set("type", kStoreEventPurchase);
         t.deliver(e);
       }},
      {"an index of no purchase", [](Store& t) { t.deliver(store_event(kStoreEventPurchase, 99)); }},
      {"an unknown type", [](Store& t) {
         t.store().set_purchase(1, kPurchaseStatusBought, "vok.cat.9");  // its own event never comes
         t.deliver(store_event(3, 1));
       }},
      {"no status", with_record(Fields{{"product", std::string("vok.cat.9")}})},
      {"no product", with_record(Fields{{"status", 0.0}})},
      {"a product in numbers", with_record(Fields{{"status", 0.0}, {"product", 9.0}})},
      {"an unknown product", with_record(Fields{{"status", 0.0}, {"product", std::string("vok.cat.63")}})},
      {"another game's product", with_record(Fields{{"status", 0.0}, {"product", std::string("coins.1000")}})},
      {"product 0", with_record(Fields{{"status", 0.0}, {"product", std::string("vok.cat.0")}})},
      {"a cancelled purchase", with_record(Fields{{"status", 1.0}, {"product", std::string("vok.cat.9")}})},
  };
  for (const Case& c : cases) {
    Store t;
    t.screen->purchase_wait = catselect_mastercontrol::kPurchaseWaitFrames;
    c.send(t);
    EXPECT_EQ(t.screen->purchase_wait, 0) << c.what << ": every answer ends the wait";
    EXPECT_EQ(t.owned().size(), size_t(kProductCount)) << c.what;
    EXPECT_EQ(t.reported().size(), size_t(kProductCount)) << c.what;
    EXPECT_EQ(t.owned().number("vok.cat.9"), 0) << c.what;
    EXPECT_EQ(t.reported().number("vok.cat.9"), 0) << c.what;
    EXPECT_EQ(t.data().number(kKeyAdsOff), 0) << c.what;
    EXPECT_EQ(t.overlays(), 0) << c.what;
    t.take_log();
    EXPECT_TRUE(t.logged("store: ")) << c.what;
  }
}

TEST(StoreScript, StandsInForTheStore) {
  const ScenarioParse p = parse_scenario("3 store_purchase 1 0 vok.cat.9\n3 store_event 2 1\n");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 2u);
  EXPECT_EQ(p.commands[0].name(), "store_purchase");
  EXPECT_EQ(p.commands[0].index, 1);
  EXPECT_EQ(p.commands[0].product, "vok.cat.9");
  EXPECT_EQ(p.commands[1].name(), "store_event");
  EXPECT_EQ(p.commands[1].async.source, "store");
  EXPECT_EQ(p.commands[1].async.data.number("type"), 2);

  EXPECT_EQ(testing::unrefused_lines({
      {"1 store_event 2\n", "script:1: store_event takes 2 arguments"},
      {"1 store_event two 1\n", "script:1: store_event: TYPE and INDEX must be numbers"},
      {"1 store_purchase 1 0\n", "script:1: store_purchase takes 3 arguments"},
      {"1 store_purchase one 0 vok.cat.9\n", "script:1: store_purchase: INDEX and STATUS must be numbers"},
  }), "");
}

// The whole way through a script: the screen closed, a purchase is only recorded.
TEST(StoreScript, APurchaseReportedInThePlayRoomIsRecorded) {
  testing::Session t("200 store_purchase 4 0 vok.cat.33\n200 store_event 2 4\n");
  t.s.run_until(250);
  EXPECT_EQ(t.s.game().save.purchaseMapR.number("vok.cat.33"), 1);
  EXPECT_EQ(t.s.game().save.purchaseMap.number("vok.cat.33"), 0);
}

}  // namespace
}  // namespace mc
