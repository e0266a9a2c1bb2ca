// The headless store, a sandbox whose availability and prices the scenario script sets
// (`store_available 0|1`, `store_price PRODUCT TEXT`), logging every buy; and the desktop's,
// which reads them from its settings file and asks "Buy" or "Cancel" in a dialog of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "boot/boot.h"
#include "catselect_fixture.h"
#include "economy/purchase_cat.h"
#include "platform/scenario.h"
#include "platform/store_sandbox.h"
#include "test_support.h"

namespace mc {
namespace {

TEST(StoreSandboxScript, ParsesAvailabilityAndPrices) {
  const ScenarioParse p = parse_scenario("1 store_available 0\n2 store_price vok.cat.51 1,99 €\n");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 2u);
  EXPECT_EQ(p.commands[0].name(), "store_available");
  EXPECT_FALSE(p.commands[0].on);
  EXPECT_EQ(p.commands[1].name(), "store_price");
  EXPECT_EQ(p.commands[1].product, "vok.cat.51");
  EXPECT_EQ(p.commands[1].price, "1,99 €");

  EXPECT_EQ(testing::unrefused_lines({
      {"1 store_available 2\n", "script:1: store_available takes 0 or 1"},
      {"1 store_available\n", "script:1: store_available takes 1 argument"},
      {"1 store_price vok.cat.2\n", "script:1: store_price takes a product and a price text"},
  }), "");
}

bool logged(std::vector<std::string> lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(StoreSandbox, AnswersFromTheScriptsSettingsOnceActivated) {
  testing::Session t("1 store_price vok.cat.60 0.00\n");
  t.s.run_until(2);  // boot has registered the products (online)
  StoreService& store = *t.s.world().services.store;
  EXPECT_TRUE(store.available());
  EXPECT_EQ(store.price("vok.cat.2"), LocalStore::kSandboxPrice);
  EXPECT_EQ(store.price("vok.cat.60"), "0.00");
  EXPECT_EQ(store.price("vok.cat.1"), "");  // never sold
  store.buy("vok.cat.7");
  EXPECT_TRUE(logged(t.s.world().log.take(), "store: buy vok.cat.7"));
}

TEST(StoreSandbox, SwitchedOffByTheScript) {
  testing::Session t("1 store_available 0\n5 store_available 1\n");
  t.s.run_until(2);
  StoreService& store = *t.s.world().services.store;
  EXPECT_FALSE(store.available());
  t.s.run_until(5);
  EXPECT_TRUE(store.available());
}

// --- the desktop's sandbox: settings file, the Buy / Cancel dialog, remembered purchases ---

// The cat select screen on product 9 (not owned), with the desktop sandbox as its store.
struct Desktop : testing::CatSelect {
  Desktop() : CatSelect(10), sandbox(world(), s.app().network, t.dir.path()) { use_sandbox(); }
  void use_sandbox() {
    sandbox.load_settings();
    sandbox.activate(store_product_ids());
    world().services.store = &sandbox;
    step();
  }
  // The store takes its time, then asks; the game goes on beneath.
  void until_asked() {
    for (int i = 0; i < SandboxStore::kAskDelayFrames && !sandbox.asking(); ++i) {
      sandbox.tick();
      step();
    }
  }
  SandboxStore sandbox;
};

// The dialog on the 108 x 192 frame image: Buy on the left, Cancel on the right.
constexpr int kImageW = 108, kImageH = 192;
constexpr int kBuyPx = 30, kCancelPx = 70, kButtonsPy = 108;

TEST(DesktopStore, WritesItsDefaultsAndReadsTheSwitches) {
  Desktop t;
  EXPECT_TRUE(std::filesystem::exists(t.t.dir.path() / SandboxStore::kSettingsFile));
  struct Price {
    const char* product;
    const char* text;
  };
  const Price defaults[] = {{"vok.cat.2", "$0.99"},  {"vok.cat.50", "$1.99"}, {"vok.cat.51", "free"},
                            {"vok.cat.54", "$0.99"}, {"vok.cat.57", "$1.49"}, {"vok.cat.60", "$1.99"}};
  for (const Price& p : defaults) EXPECT_EQ(t.sandbox.price(p.product), p.text) << p.product;

  std::ofstream(t.t.dir.path() / SandboxStore::kSettingsFile)
      << "available 0\nonline 0\nprice * 0,99 €\nprice vok.cat.50 1,99 €\nnonsense here\n";
  t.sandbox.load_settings();
  EXPECT_FALSE(t.sandbox.available());
  EXPECT_FALSE(t.s.app().network.online());
  EXPECT_EQ(t.sandbox.price("vok.cat.9"), "0,99 €");
  EXPECT_EQ(t.sandbox.price("vok.cat.50"), "1,99 €");
  t.take_log();
  EXPECT_TRUE(t.logged("store_sandbox.txt:5: not understood"));
}

TEST(DesktopStore, BuyInTheDialogPresentsTheCat) {
  Desktop t;
  t.tap(testing::kBottomX, testing::kBottomY);
  EXPECT_TRUE(t.screen->waiting());
  EXPECT_FALSE(t.sandbox.asking());
  t.until_asked();
  ASSERT_TRUE(t.sandbox.asking());
  EXPECT_EQ(t.sandbox.asked_product(), "vok.cat.9");

  Canvas image(kImageW, kImageH);
  t.sandbox.draw_over(image);
  EXPECT_NE(image.pixel(kBuyPx, kButtonsPy)[3], 0);  // the dialog is drawn over the frame
  t.sandbox.click(kImageW / 2, 2, kImageW, kImageH);  // outside the dialog: nothing
  EXPECT_TRUE(t.sandbox.asking());
  t.sandbox.click(kBuyPx, kButtonsPy, kImageW, kImageH);
  EXPECT_FALSE(t.sandbox.asking());
  t.step();
  EXPECT_EQ(t.s.game().save.purchaseMap.number("vok.cat.9"), 1);
  EXPECT_TRUE(t.world().exists<purchase_cat>());
  EXPECT_FALSE(t.screen->waiting());
}

TEST(DesktopStore, CancelAnswersWithAStatusAndTheScreenGoesOn) {
  Desktop t;
  t.tap(testing::kBottomX, testing::kBottomY);
  t.until_asked();
  t.sandbox.click(kCancelPx, kButtonsPy, kImageW, kImageH);
  t.step();
  ASSERT_EQ(t.sandbox.purchases().size(), 1u);
  EXPECT_NE(t.sandbox.purchases().begin()->second.number("status"), 0);
  EXPECT_EQ(t.s.game().save.purchaseMap.number("vok.cat.9"), 0);
  EXPECT_FALSE(t.world().exists<purchase_cat>());
  EXPECT_FALSE(t.screen->waiting());
}

TEST(DesktopStore, ARestoreReportsWhatWasBoughtBefore) {
  Desktop t;
  t.tap(testing::kBottomX, testing::kBottomY);
  t.until_asked();
  t.sandbox.answer(true);
  t.step();
  // A later launch: a new sandbox on the same folder still knows the purchase.
  SandboxStore later(t.world(), t.s.app().network, t.t.dir.path());
  later.load_settings();
  later.activate(store_product_ids());
  later.restore();
  ASSERT_EQ(later.purchases().size(), 1u);
  EXPECT_EQ(std::get<std::string>(*later.purchases().begin()->second.find("product")), "vok.cat.9");
}

}  // namespace
}  // namespace mc
