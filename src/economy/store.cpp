#include "economy/store.h"

#include <cctype>
#include <cmath>
#include <variant>

#include "cats/catselect.h"
#include "economy/coins.h"
#include "economy/purchase_cat.h"
#include "core/kinds.h"
#include "platform/ad_events.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"
#include "services/ads.h"

namespace mc {

namespace {

constexpr int kFreeProduct = 1;

// The settings screen, whose presence on iOS makes every reported purchase owned at once.
const Kind& settings_screen() {
  static const Kind k = kind_named("settings");
  return k;
}

std::string whole(double v) {
  return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15 ? std::to_string(static_cast<long long>(v))
                                                                       : std::to_string(v);
}

// A number field of a record the store gave; nothing when it is absent or not a number.
std::optional<double> number_field(const ValueMap& record, std::string_view key) {
  const Value* v = record.find(key);
  const double* d = v ? std::get_if<double>(v) : nullptr;
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return *d;
}

std::optional<std::string> text_field(const ValueMap& record, std::string_view key) {
  const Value* v = record.find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  if (!s) return std::nullopt;
  return *s;
}

bool marked(const ValueMap& products, std::string_view id) { return products.number(id) == 1; }

// Ads-off rule: a paid cat, whose price has digits forming a number other than 0, switches
// interstitials off. A free one (only zeros) leaves them on; a price without digits is a bad
// answer and changes nothing.
void switch_ads_off_if_paid(Game& game, const std::string& product) {
  ValueMap& data = game.save.dataMap;
  DevLog& log = game.world.log;
  if (data.number(kKeyAdsOff) != 0) return;
  StoreService* store = game.world.services.store;
  const std::string price = store ? store->price(product) : std::string();
  const std::optional<double> digits = price_digits(price);
  if (!digits) {
    log.write("store: price of " + product + " '" + price + "' has no digits; ads stay on");
    return;
  }
  if (*digits == 0) return;
  data.set(kKeyAdsOff, 1.0);
  game.save.save_dataMap();
  log.write("store: interstitials off");
}

// The lucky cat's one-time bonus: once it is owned, while a run controller stands (its
// balance is the one shown), and never twice on the same save.
void pay_lucky_bonus(Game& game, const std::string& product) {
  ValueMap& data = game.save.dataMap;
  if (product != kLuckyProductId || !marked(game.save.purchaseMap, product)) return;
  if (data.number(kKeyLuckyBonusPaid) != 0) return;
  if (!game.world.exists<mastercontrol>()) return;
  data.set(kKeyLuckyBonusPaid, 1.0);
  grant(game.world, kLuckyBonusCoins);
  game.world.log.write("store: lucky cat bonus of " + whole(kLuckyBonusCoins) + " coins paid");
}

}  // namespace

bool is_product_id(std::string_view id) {
  for (int p = 1; p <= kProductCount; ++p)
    if (id == product_key(p)) return true;
  return false;
}

int marked_products(const ValueMap& products) {
  int n = 0;
  for (int p = 1; p <= kProductCount; ++p) n += marked(products, product_key(p)) ? 1 : 0;
  return n;
}

std::optional<double> price_digits(std::string_view price) {
  bool any = false;
  double n = 0;
  for (char c : price) {
    if (!std::isdigit(static_cast<unsigned char>(c))) continue;
    any = true;
    n = n * 10 + (c - '0');
  }
  if (!any) return std::nullopt;
  return n;
}

// --- boot_social ---------------------------------------------------------------------------

void keep_early_store_answer(Game& game, const AsyncEvent& e) {
  if (e.source != kStoreEventSource) return;
  game.early_store_answers.push_back(e);
  game.world.log.write("store: an answer came before the play room; kept for it");
}

// Handed on to the next frame's answers, as if they had come then: every object sees them
// where it sees the store's other answers.
void boot_social::on_create() {
  Game& g = game();
  for (AsyncEvent& e : g.early_store_answers) world().queue_async(std::move(e));
  g.early_store_answers.clear();
}

void boot_social::on_async(const AsyncEvent& e) {
  // Ad network answers come here too; their rules belong to the ad glue.
  if (e.source == kAdEventSource) {
    ads_event(game(), e);
    return;
  }
  if (e.source != kStoreEventSource) return;
  ++store_events;
  World& w = world();
  const std::optional<double> type = number_field(e.data, "type");
  const std::optional<double> index = number_field(e.data, "index");
  w.log.write("store: event type " + (type ? whole(*type) : std::string("?")) + " index " +
              (index ? whole(*index) : std::string("?")));
  if (!type) {
    w.log.write("store: event without a type, ignored");
  } else if (*type != kStoreEventPurchase && *type != kStoreEventRestore) {
    w.log.write("store: event type " + whole(*type) + " changes nothing");
  } else if (!index) {
    w.log.write("store: event without an index finds no purchase");
  } else {
    SaveStore::Together one_commit(game().save);  // one answer, one commit
    if (*type == kStoreEventPurchase) purchase_rule(*index);
    if (w.services.on_ios && exists_kind(w, settings_screen())) restore_rule(*index);
  }
  // Whatever it said, the store has answered: the cat select screen waits no longer.
  if (catselect_mastercontrol* screen = w.find_first<catselect_mastercontrol>()) screen->store_answered();
}

std::optional<std::string> boot_social::bought_product(double index) {
  World& w = world();
  StoreService* store = w.services.store;
  if (!store) return std::nullopt;
  const ValueMap details = store->purchase_details(index);
  if (details.entries().empty()) {
    w.log.write("store: no purchase with index " + whole(index));
    return std::nullopt;
  }
  const std::optional<double> status = number_field(details, "status");
  const std::optional<std::string> product = text_field(details, "product");
  if (!status || !product) {
    w.log.write("store: purchase " + whole(index) + " lacks its " + (status ? "product" : "status"));
    return std::nullopt;
  }
  if (*status != kPurchaseStatusBought) {
    w.log.write("store: purchase " + whole(index) + " of " + *product + " not completed (status " +
                whole(*status) + ")");
    return std::nullopt;
  }
  if (!is_product_id(*product)) {
    w.log.write("store: purchase " + whole(index) + " names unknown product '" + *product + "'");
    return std::nullopt;
  }
  return product;
}

// Everything one purchase changes (the owned cat or its restore mark, the chosen cat, the
// lucky cat's coins, the ads) reaches the disk as one commit.
void boot_social::purchase_rule(double index) {
  World& w = world();
  SaveStore& save = game().save;
  SaveStore::Together one_commit(save);
  const std::optional<std::string> bought = bought_product(index);
  if (!bought) return;
  const std::string& p = *bought;
  w.log.write("store: purchase attempted " + p);
  if (marked(save.purchaseMap, p)) {
    // Already granted (the same answer delivered again, or a cat owned before): no second
    // overlay, no second bonus.
    w.log.write("store: " + p + " is owned already");
    return;
  }
  last_product = p;
  catselect_mastercontrol* screen = w.find_first<catselect_mastercontrol>();
  if (screen) {
    grant_owned(p);
    screen->take_purchase(p);
    open_over<purchase_cat>(*screen, p);
    screen->store_answered();
  } else {
    save.purchaseMapR.set(p, 1.0);
    save.save_purchaseMapR();
    w.log.write("store: " + p + " recorded for restore");
  }
  if (p == kLuckyProductId && screen) screen->close_lucky_panel();
  lucky_bonus(p);
  ads_off_rule(p);
}

void boot_social::restore_rule(double index) {
  SaveStore::Together one_commit(game().save);
  const std::optional<std::string> bought = bought_product(index);
  if (!bought) return;
  world().log.write("store: restored " + *bought);
  grant_owned(*bought);
  lucky_bonus(*bought);
  ads_off_rule(*bought);
}

void boot_social::grant_owned(const std::string& product) {
  SaveStore& save = game().save;
  save.purchaseMap.set(product, 1.0);
  save.save_purchaseMap();
}

void boot_social::lucky_bonus(const std::string& product) { pay_lucky_bonus(game(), product); }

void boot_social::ads_off_rule(const std::string& product) {
  if (marked(game().save.purchaseMap, product)) switch_ads_off_if_paid(game(), product);
}

void boot_social::describe(FieldWriter& out) const {
  out.field("store_events", store_events);
  out.field("last_product", last_product);
}

// --- the restores --------------------------------------------------------------------------

// Product 1 is every player's from the start, and a fresh purchaseMapR marks it; only the
// products the store reported besides it are purchases to restore. (Counting product 1 would
// make every restore a success and switch the ads off for a player who never paid.)
std::string restorepurchases_android(Game& game) {
  SaveStore& save = game.save;
  SaveStore::Together one_commit(save);
  const std::string free_product = product_key(kFreeProduct);
  bool restored = false;
  for (int p = 1; p <= kProductCount; ++p) {
    const std::string id = product_key(p);
    if (!marked(save.purchaseMapR, id)) continue;
    save.purchaseMap.set(id, 1.0);
    if (id == free_product) continue;
    restored = true;
    pay_lucky_bonus(game, id);  // a lucky cat reported while the screen was closed still pays
    switch_ads_off_if_paid(game, id);
  }
  save.save_purchaseMap();
  game.world.log.write(std::string("store: android restore, ") + (restored ? "purchases restored" : "nothing reported"));
  return std::string(restored ? kRestoreSuccess : kNothingToRestore);
}

int restorepurchases_ios(const Game& game) { return marked_products(game.save.purchaseMap); }

}  // namespace mc
