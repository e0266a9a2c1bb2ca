// The store's answers as boot_social takes them, in the play room of a real game (built once:
// boot_social reads the save maps, the store service and the screens that stand, so it
// cannot be driven without a world). Each input is a few lines:
//   event KEY VALUE           a field of the event record being put together
//   purchase INDEX KEY VALUE  a field of the store's purchase record INDEX
//   price PRODUCT TEXT        the price the store shows for PRODUCT
//   send                      delivers the event record so far (and starts a new one)
// VALUE is a number when it reads whole as one, else text. What is left is delivered at the
// end; each delivery runs one frame. Every input starts from the same saves and a fresh
// store, and afterwards the product maps hold only product ids marked 0 or 1, no owned cat
// was lost, and the lucky cat's coins came at most once.
#include <charconv>
#include <memory>
#include <sstream>
#include <string>

#include "economy/store.h"
#include "fuzz_target.h"
#include "app/headless_run.h"
#include "run/mastercontrol.h"
#include "run/player.h"
#include "run/wall_creator.h"
#include "test_support.h"

namespace {

using namespace mc;

constexpr long long kMaxBootFrames = 600;
constexpr int kMaxDeliveries = 64;  // keeps one input's frames bounded

struct Game {
  testing::TempDir dir;
  std::unique_ptr<HeadlessSession> s;
  ValueMap data, owned, reported;
  double coins = 0;
};
Game* g_game = nullptr;

void boot() {
  g_game = new Game;
  g_game->s = std::make_unique<HeadlessSession>(testing::test_config(g_game->dir.path()), std::vector<ScenarioCommand>{});
  HeadlessSession& s = *g_game->s;
  s.set_drawing(false);
  testing::run_into_play_room(s, kMaxBootFrames);
  fuzz_check(s.world().exists<boot_social>(), "the play room has no boot_social");
  if (player* cat = s.world().find_first<player>()) cat->destroy();  // nothing else moves on
  s.run_until(s.frame() + 1);
  s.world().log.take();
  g_game->data = s.game().save.dataMap;
  g_game->owned = s.game().save.purchaseMap;
  g_game->reported = s.game().save.purchaseMapR;
  fuzz_check(s.world().exists<mastercontrol>(), "the play room has no run controller");
  g_game->coins = s.world().find_first<mastercontrol>()->coins_value;
}

Value value_of(const std::string& text) {
  double d = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), d);
  if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return d;
  return text;
}

bool only_product_ids(const ValueMap& m) {
  for (const auto& [k, v] : m.entries()) {
    const double* d = std::get_if<double>(&v);
    if (!is_product_id(k) || !d || (*d != 0 && *d != 1)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  boot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HeadlessSession& s = *g_game->s;
  World& w = s.world();
  SaveStore& save = s.game().save;
  save.dataMap = g_game->data;
  save.purchaseMap = g_game->owned;
  save.purchaseMapR = g_game->reported;
  mastercontrol* run = w.find_first<mastercontrol>();
  run->coins_value = g_game->coins;
  LocalStore store(w.log);
  store.activate({});
  StoreService* const usual = w.services.store;
  w.services.store = &store;

  std::map<double, ValueMap> records;
  AsyncEvent event{std::string(kStoreEventSource), {}};
  int deliveries = 0;
  auto send = [&] {
    if (deliveries++ >= kMaxDeliveries) return;
    for (const auto& [index, record] : records) store.set_purchase_record(index, record);
    w.queue_async(event);
    event.data = ValueMap{};
    s.run_until(s.frame() + 1);
  };
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::string word, key, value;
    ls >> word;
    if (word == "event" && ls >> key) {
      std::getline(ls >> std::ws, value);
      event.data.set(key, value_of(value));
    } else if (word == "purchase") {
      std::string index;
      if (!(ls >> index >> key)) continue;
      const Value i = value_of(index);
      if (!std::holds_alternative<double>(i)) continue;
      std::getline(ls >> std::ws, value);
      records[std::get<double>(i)].set(key, value_of(value));
    } else if (word == "price" && ls >> key) {
      std::getline(ls >> std::ws, value);
      store.set_price(key, value);
    } else if (word == "send") {
      send();
    }
  }
  if (event.data.size() > 0) send();

  fuzz_check(only_product_ids(save.purchaseMap) && only_product_ids(save.purchaseMapR),
             "a product map holds something but product ids marked 0 or 1");
  for (const auto& [k, v] : g_game->owned.entries())
    fuzz_check(save.purchaseMap.number(k) == 1 || std::get<double>(v) != 1, "an owned cat was lost");
  fuzz_check(run->coins_value <= g_game->coins + kLuckyBonusCoins,
             "the lucky cat's coins came more than once");
  w.services.store = usual;
  w.log.take();
  return 0;
}
