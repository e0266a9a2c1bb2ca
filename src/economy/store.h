// The store side of the economy: `boot_social`, which takes every answer of the store (a
// purchase processed, a restore processed) and hands the ad network's to the ad glue
// (services/ads.h), and the two restore routines the settings screen runs.
//
// A purchase that arrives while the cat select screen is open makes the cat owned at once
// and presents it in the purchase overlay; one that arrives while it is closed is only
// recorded in purchaseMapR until the player restores. Any paid cat switches interstitials
// off; the lucky cat also pays 1000 coins, once per save.
//
// The store's answers are outside input: an event without a type or index, an index that
// matches no purchase, a purchase without a status or product, a product that is not one of
// the 62 cats, a price without digits. Each is logged and changes nothing the player owns,
// and no key but the 62 product ids is ever written into the product maps. A purchase
// delivered twice grants once: the second finds the cat already owned.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/game.h"

namespace mc {

// The store event record's "type": a purchase has been processed, a restore has been.
inline constexpr double kStoreEventPurchase = 2;
inline constexpr double kStoreEventRestore = 4;
inline constexpr double kPurchaseStatusBought = 0;  // any other status: cancelled or failed

inline constexpr std::string_view kLuckyProductId = "vok.cat.50";
inline constexpr double kLuckyBonusCoins = 1000;
inline constexpr std::string_view kKeyLuckyBonusPaid = "1000_coins";

inline constexpr std::string_view kRestoreSuccess = "RESTORE SUCCESS";
inline constexpr std::string_view kNothingToRestore = "NOTHING TO RESTORE";

// Stands in the play room for the whole room; no code creates it.
class boot_social : public GameObject<boot_social> {
 public:
  static constexpr std::string_view kName = "boot_social";

  // Takes over the store's answers that came before it stood.
  void on_create() override;
  void on_async(const AsyncEvent& e) override;
  void describe(FieldWriter& out) const override;

  int store_events = 0;  // store events received in this room
  std::string last_product;  // the product of the last purchase granted or recorded

 private:
  void purchase_rule(double index);
  void restore_rule(double index);
  // The product of a bought purchase, or nothing (logged) for any bad or unbought answer.
  std::optional<std::string> bought_product(double index);
  void grant_owned(const std::string& product);
  void lucky_bonus(const std::string& product);
  void ads_off_rule(const std::string& product);
};

// Before the play room and its `boot_social` stand (start-up, the splash): keeps a store
// answer for `boot_social`, which takes each one exactly once, on the first frame it stands.
// Other answers are left alone.
void keep_early_store_answer(Game& game, const AsyncEvent& e);

// Whether `id` is one of the 62 product ids "vok.cat.1" ... "vok.cat.62".
bool is_product_id(std::string_view id);
// How many of the 62 products a product map marks with 1.
int marked_products(const ValueMap& products);
// The number the digits of a price text form ("$1.99" gives 199, "0,00 €" gives 0);
// nothing when the text has no digit.
std::optional<double> price_digits(std::string_view price);

// The Android restore: every product purchaseMapR marks becomes owned (purchaseMap saved);
// gives the message the settings screen shows ("RESTORE SUCCESS" or "NOTHING TO RESTORE").
// A success also switches interstitials off.
std::string restorepurchases_android(Game& game);
// The iOS restore's measure: the number of owned cats, taken before and after the store
// restores all purchases.
int restorepurchases_ios(const Game& game);

}  // namespace mc
