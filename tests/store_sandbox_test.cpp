// The desktop and headless store: a sandbox whose availability and prices the scenario
// script sets (`store_available 0|1`, `store_price PRODUCT TEXT`), logging every buy.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scenario.h"
#include "test_support.h"

namespace mc {
namespace {

TEST(StoreSandboxScript, ParsesAvailabilityAndPrices) {
  const ScenarioParse p = parse_scenario("1 store_available 0\n2 store_price vok.cat.51 1,99 €\n");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 2u);
  EXPECT_EQ(p.commands[0].type, ScenarioCommand::store_available);
  EXPECT_FALSE(p.commands[0].on);
  EXPECT_EQ(p.commands[1].type, ScenarioCommand::store_price);
  EXPECT_EQ(p.commands[1].product, "vok.cat.51");
  EXPECT_EQ(p.commands[1].price, "1,99 €");

  struct Case {
    const char* line;
    const char* error;
  };
  const Case bad[] = {
      {"1 store_available 2\n", "script:1: store_available takes 0 or 1"},
      {"1 store_available\n", "script:1: store_available takes 1 argument"},
      {"1 store_price vok.cat.2\n", "script:1: store_price takes a product and a price text"},
  };
  for (const Case& c : bad) EXPECT_EQ(parse_scenario(c.line).error, c.error) << c.line;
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

}  // namespace
}  // namespace mc
