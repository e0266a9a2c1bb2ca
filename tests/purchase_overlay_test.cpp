// The lucky-cat panel over the cat select screen (hold to buy, the purchase wait, back) and
// the purchase overlay that presents a bought cat (slide, pause, rise, reveal; Play, Back).
#include <gtest/gtest.h>

#include "ui/curtains.h"
#include "catselect_fixture.h"
#include "core/catalogue.h"
#include "economy/lucky_info.h"
#include "economy/purchase_cat.h"
#include "economy/store.h"

namespace mc {
namespace {

using testing::CatSelect;
using testing::kBackX, testing::kBackY, testing::kBottomX, testing::kBottomY;

constexpr double kLuckyBuyX = 270, kLuckyBuyY = 680;
// The overlay's buttons on the 540 x 960 view: Play right of the centre, share left of it.
constexpr double kPlayX = 350, kRowY = 900;
constexpr double kLuckySprite = 51;
constexpr double kBoughtSprite = 10;  // product 9
constexpr const char* kBoughtProduct = "vok.cat.9";

struct Panel : CatSelect {
  explicit Panel(const std::function<void(App&)>& device = {}) : CatSelect(kLuckySprite, {}, device) {
    step();
    tap(kBottomX, kBottomY);
  }
  void hold_buy(int frames) {
    push(InputEvent::touch_down, kLuckyBuyX, kLuckyBuyY);
    step(frames);
    push(InputEvent::touch_up, kLuckyBuyX, kLuckyBuyY);
    step();
    take_log();
  }
  long buys() { return std::count(log.begin(), log.end(), "store: buy vok.cat.50"); }
};

TEST(LuckyPanel, HoldingBuysOnceAndTheWaitEndsByItself) {
  Panel t;
  ASSERT_TRUE(t.world().exists<lucky_info>());
  EXPECT_TRUE(t.screen->held());
  t.hold_buy(3);
  EXPECT_EQ(t.buys(), 1);
  EXPECT_TRUE(t.screen->waiting());
  t.step(lucky_info::kPurchaseWaitFrames);
  EXPECT_FALSE(t.screen->waiting());
  t.hold_buy(1);
  EXPECT_EQ(t.buys(), 2);  // the wait over, a new hold asks again
}

TEST(LuckyPanel, AnUnavailableStoreOnlyShowsTheHeldButton) {
  Panel t([](App& app) { app.store.set_available(false); });
  t.push(InputEvent::touch_down, kLuckyBuyX, kLuckyBuyY);
  t.step();
  EXPECT_EQ(t.world().find_first<lucky_info>()->buy_index, 1);
  t.push(InputEvent::touch_up, kLuckyBuyX, kLuckyBuyY);
  t.step();
  t.take_log();
  EXPECT_EQ(t.buys(), 0);
  EXPECT_FALSE(t.screen->waiting());
}

TEST(LuckyPanel, BackClosesThePanelThenTheScreen) {
  Panel t;
  t.tap(kBackX, kBackY);
  EXPECT_FALSE(t.world().exists<lucky_info>());
  ASSERT_TRUE(t.world().exists<catselect_mastercontrol>());
  EXPECT_FALSE(t.screen->held());
  t.tap(kBackX, kBackY);
  EXPECT_FALSE(t.world().exists<catselect_mastercontrol>());
  EXPECT_TRUE(t.over->active());
}

// A purchase of product 9 answered while the cat select screen stands on it.
struct Bought : CatSelect {
  Bought() : CatSelect(kBoughtSprite) {
    step();
    s.app().store.set_purchase(1, kPurchaseStatusBought, kBoughtProduct);
    AsyncEvent e{std::string(kStoreEventSource), {}};
    e.data.set("type", kStoreEventPurchase);
    e.data.set("index", 1.0);
    world().queue_async(e);
    step();
    overlay = world().find_first<purchase_cat>();
  }
  void step_to_reveal() {
    while (overlay->flash == 0 && s.frame() < 1000) step();
  }
  purchase_cat* overlay = nullptr;
};

TEST(PurchaseOverlay, SlidesPausesRisesAndReveals) {
  Bought t;
  ASSERT_NE(t.overlay, nullptr);
  EXPECT_EQ(t.overlay->sprite, kBoughtSprite);
  EXPECT_EQ(t.overlay->product, kBoughtProduct);
  EXPECT_NE(t.world().find_switched_off<catselect_mastercontrol>(), nullptr);  // hidden under it
  EXPECT_EQ(t.s.game().save.dataMap.number("character_select"), kBoughtSprite);  // chosen at once

  const long long opened = t.s.frame();
  while (t.overlay->x_displace > 0) t.step();
  EXPECT_EQ(t.s.frame() - opened, 31);  // 800 in steps of 25, counting the opening frame
  t.world().input.push({InputEvent::key_down, 0, 0, Key::backspace});
  t.step();  // before the reveal the back key does nothing
  ASSERT_TRUE(t.world().exists<purchase_cat>());
  t.step_to_reveal();
  EXPECT_EQ(t.overlay->y_displace, 75);
  EXPECT_NEAR(double(t.s.frame() - opened), 32 + 30 + 38, 2);
  EXPECT_EQ(t.overlay->flash_alpha, 1);
  t.step(40);
  EXPECT_EQ(t.overlay->flash_alpha, 0);
}

TEST(PurchaseOverlay, BackOpensAFreshCatSelectOnTheBoughtCat) {
  Bought t;
  t.step_to_reveal();
  const int64_t old_screen = t.world().find_switched_off<catselect_mastercontrol>()->id();
  t.tap(kBackX, kBackY);
  EXPECT_FALSE(t.world().exists<purchase_cat>());
  catselect_mastercontrol* fresh = t.world().find_first<catselect_mastercontrol>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->id(), old_screen);
  EXPECT_EQ(fresh->owned[8], 1);  // product 9
  EXPECT_EQ(fresh->carousel.multiply, character_select_returnmultiply(kBoughtSprite));
  EXPECT_EQ(t.s.game().save.dataMap.number("character_select"), kBoughtSprite);
  EXPECT_FALSE(t.over->active());  // the game-over screen stays under the fresh screen
  t.tap(kBackX, kBackY);
  EXPECT_TRUE(t.over->active());
}

TEST(PurchaseOverlay, PlayStartsARunWithTheBoughtCat) {
  Bought t;
  t.step_to_reveal();
  t.tap(kPlayX, kRowY);
  EXPECT_FALSE(t.world().exists<purchase_cat>());
  EXPECT_FALSE(t.world().exists<catselect_mastercontrol>());
  EXPECT_EQ(t.world().find_switched_off<catselect_mastercontrol>(), nullptr);
  EXPECT_TRUE(t.world().exists<goto_room>());
  EXPECT_EQ(t.s.game().save.dataMap.number("character_select"), kBoughtSprite);
}

}  // namespace
}  // namespace mc
