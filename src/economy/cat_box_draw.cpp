#include "economy/cat_box_draw.h"

#include <algorithm>
#include <limits>

#include "core/catalogue.h"
#include "platform/random.h"
#include "save/save_defaults.h"
#include "save/save_store.h"

namespace mc {

namespace {

enum class PityRule { always_new, every_fifth, lucky_chance };

// The rule for a duplicate by the number of owned cats: the first row whose bound lies above
// the count.
struct PityRow {
  int owned_below;
  PityRule rule;
};
constexpr PityRow kPityRules[] = {
    {kAlwaysNewBelow, PityRule::always_new},
    {kEveryFifthUpTo + 1, PityRule::every_fifth},
    {std::numeric_limits<int>::max(), PityRule::lucky_chance},
};

PityRule pity_rule(int total_cats) {
  for (const PityRow& r : kPityRules)
    if (total_cats < r.owned_below) return r.rule;
  return PityRule::lucky_chance;
}

bool owned(const ValueMap& purchaseMap, const std::string& product) {
  return purchaseMap.number(product) == 1;
}

// Whether some cat the box can give is still missing. The count of owned cats promises one
// (product 1 is always owned and never drawn), but a save that lost product 1's flag could
// break that promise; the redraw below must not spin for ever on it.
bool some_box_cat_missing(const ValueMap& purchaseMap) {
  return std::any_of(kCats.begin(), kCats.end(), [&](const CatRow& row) {
    return row.box_draw && !owned(purchaseMap, cat_product_id(row));
  });
}

// Draws until a missing cat comes.
std::string draw_missing(Random& random, const ValueMap& purchaseMap) {
  std::string product = getcat_return(random);
  while (owned(purchaseMap, product)) product = getcat_return(random);
  return product;
}

BoxPrize win(SaveStore& save, std::string product) {
  save.purchaseMap.set(product, 1.0);
  save.save_purchaseMap();
  return {std::move(product), true};
}

void set_pity_counter(SaveStore& save, double value) {
  save.dataMap.set(kKeyUnlockcatCount, value);
  save.save_dataMap();
}

}  // namespace

BoxPrize draw_box_cat(Random& random, SaveStore& save, int total_cats) {
  std::string product = getcat_return(random);
  if (!owned(save.purchaseMap, product)) return win(save, std::move(product));

  const bool can_redraw = some_box_cat_missing(save.purchaseMap);
  switch (pity_rule(total_cats)) {
    case PityRule::always_new:
      if (can_redraw) return win(save, draw_missing(random, save.purchaseMap));
      break;
    case PityRule::every_fifth: {
      const double counter = save.dataMap.number(kKeyUnlockcatCount);
      if (counter >= kPityCounterPays && can_redraw) {
        BoxPrize prize = win(save, draw_missing(random, save.purchaseMap));
        set_pity_counter(save, 0);
        return prize;
      }
      set_pity_counter(save, counter + 1);
      break;
    }
    case PityRule::lucky_chance:
      if (random.irandom(kLuckyChance - 1) == 0) return win(save, cat_product_id(cat_row(kLuckyProduct)));
      product = getcat_return(random);
      break;
  }
  return {std::move(product), false};
}

}  // namespace mc
