#include "cats/catselect_prices.h"

#include <algorithm>

#include "platform/outside_text.h"
#include "platform/services.h"
#include "platform/valuemap.h"
#include "text/text.h"

namespace mc {

namespace {

// A band's upper and lower ends.
constexpr double band_top(int product) { return cat_row(product).offset + kSlotHalfBand; }
constexpr double band_bottom(int product) { return cat_row(product).offset - kSlotHalfBand; }

// Below this every cat is a Furlow cat and shows its tier's price.
constexpr double kTiersBelow = band_top(kFirstFurlowCatProduct);

// True when the digits of the text make the number 0 ("0.00", "0,00 €"); a text without
// digits is not a price at all, and never free.
bool digits_make_zero(std::string_view text) {
  bool any = false;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    if (c != '0') return false;
    any = true;
  }
  return any;
}

}  // namespace

std::string fetch_price(StoreService& store, ValueMap& dataMap, const PriceRow& row, DevLog* log) {
  const std::string product = cat_product_id(cat_row(row.product));
  std::string text = bounded_text(store.price(product), "store: the price of " + product, log);
  dataMap.set(row.key, text);
  return text;
}

ShownPrices shown_prices(const PriceTexts& texts, bool on_ios) {
  ShownPrices out;
  out.ordinary = {texts[0], text_pricereturnx(texts[0])};
  for (size_t t = 0; t < kTierCount; ++t) {
    const std::string& text = texts[kFirstTierRow + t];
    out.tiers[t] = on_ios && digits_make_zero(text) ? ShownPrice{std::string(kFreeWord), kFreeOffset}
                                                    : ShownPrice{text, out.ordinary.offset};
  }
  return out;
}

const ShownPrice& price_at(const ShownPrices& prices, double multiply) {
  if (multiply >= kTiersBelow) return prices.ordinary;
  // A tier runs from its first cat's band top (that first band's own top excluded) down to
  // the next tier's first band top, included.
  for (size_t t = 0; t < kTierCount; ++t) {
    const double top = band_top(kPriceRows[kFirstTierRow + t].product);
    const double bottom = t + 1 < kTierCount ? band_top(kPriceRows[kFirstTierRow + t + 1].product)
                                             : band_bottom(kCatCount);
    if (bottom < multiply && multiply <= top) return prices.tiers[t];
  }
  return prices.ordinary;
}

bool lucky_centred(double multiply) {
  return band_bottom(kLuckyProduct) < multiply && multiply < band_top(kLuckyProduct);
}

BottomFace bottom_face(bool displayed_owned, double multiply, bool iap_is_active) {
  if (displayed_owned) return BottomFace::choose;
  if (lucky_centred(multiply)) return BottomFace::lucky;
  return iap_is_active ? BottomFace::price : BottomFace::offline;
}

}  // namespace mc
