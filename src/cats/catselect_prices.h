// The cat select screen's store side, as plain rules: the six prices it fetches and caches
// when it opens, the way a price is shown (the iOS "free" rule, the centring offsets), the
// price that belongs to a carousel position, and the bottom button's face.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/catalogue.h"

namespace mc {

class DevLog;
class StoreService;
class ValueMap;

// The save keys of the cached prices, in the order they are fetched and saved.
struct PriceRow {
  std::string_view key;
  int product;
};
inline constexpr PriceRow kPriceRows[] = {
    {"iap_price_1", 2},   // the ordinary price, products 2..49
    {"iap_price_2", kLuckyProduct},  // the lucky-cat panel's
    {"iap_price_3", 51},  // the Furlow tiers of three cats each
    {"iap_price_4", 54},
    {"iap_price_5", 57},
    {"iap_price_6", 60},
};
inline constexpr size_t kPriceCount = std::size(kPriceRows);
inline constexpr size_t kFirstTierRow = 2;  // rows 2..5 are the tiers
inline constexpr size_t kTierCount = kPriceCount - kFirstTierRow;

using PriceTexts = std::array<std::string, kPriceCount>;

// Asks the store for each row's price, writes it to dataMap under the row's key (cut to a
// sane length, logged to `log` when cut) and calls `save` after each write.
template <class Save>
PriceTexts fetch_and_cache_prices(StoreService& store, ValueMap& dataMap, DevLog* log, Save save);

// A price as drawn: the text and how far left of the centre it starts.
struct ShownPrice {
  std::string text;
  double offset = 0;
};
struct ShownPrices {
  ShownPrice ordinary;
  std::array<ShownPrice, kTierCount> tiers;
};

inline constexpr std::string_view kFreeWord = "free";
inline constexpr double kFreeOffset = 45;

// The prices as the screen draws them. The tiers are centred by the ordinary price's width
// (their texts are the same length in every store we sell in); on iOS a tier whose digits
// make 0 shows the word "free".
ShownPrices shown_prices(const PriceTexts& texts, bool on_ios);

// The price drawn for a carousel position: a Furlow tier's below product 50's band, else
// the ordinary one.
const ShownPrice& price_at(const ShownPrices& prices, double multiply);

// The bottom button's faces, in the order of the screen's face table.
enum class BottomFace { choose, lucky, price, offline };
// The face for the displayed cat: owned, or the strictly centred lucky cat, or a cat to buy
// with the store usable at opening or not.
BottomFace bottom_face(bool displayed_owned, double multiply, bool iap_is_active);
// The lucky cat is strictly centred (its band, ends excluded).
bool lucky_centred(double multiply);

// --- template -------------------------------------------------------------------------------

std::string fetch_price(StoreService& store, ValueMap& dataMap, const PriceRow& row, DevLog* log);

template <class Save>
PriceTexts fetch_and_cache_prices(StoreService& store, ValueMap& dataMap, DevLog* log, Save save) {
  PriceTexts texts;
  for (size_t i = 0; i < kPriceCount; ++i) {
    texts[i] = fetch_price(store, dataMap, kPriceRows[i], log);
    save();
  }
  return texts;
}

}  // namespace mc
