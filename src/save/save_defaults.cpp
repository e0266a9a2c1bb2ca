/*
 * Fills new maps from the default tables and brings loaded older ones forward; each upgrade tests
 * for one key and adds that same key, so a second run changes nothing.
 */
#include "save/save_defaults.h"

#include <algorithm>

namespace mc {

// A save without the key (a damaged one) stays silent, as any absent key reads as no value.
double sound_volume(const ValueMap& dataMap) { return dataMap.number(kKeySound) == 1 ? 1.0 : 0.0; }

std::string product_key(int product) { return "vok.cat." + std::to_string(product); }

void add_defaults(ValueMap& map, std::span<const KeyDefault> table, double now) {
  for (const KeyDefault& row : table)
    map.add(row.key, row.from == FreshFrom::now ? now : row.value);
}

void add_product_defaults(ValueMap& map, std::span<const int> owned) {
  for (int product = 1; product <= kProductCount; ++product) {
    // With owned = {1, 51}, those two products get 1 and the other 60 get 0.
    bool is_owned = std::find(owned.begin(), owned.end(), product) != owned.end();
    map.add(product_key(product), is_owned ? 1.0 : 0.0);
  }
}

bool upgrade_dataMap(ValueMap& dataMap) {
  if (dataMap.contains(kDataMapUpgradeMarker)) return false;
  for (const KeyDefault& row : kDataMapUpgradeAdds) dataMap.add(row.key, row.value);
  // Unlike the adds, this overwrites a loaded value: whatever cat was selected becomes sprite 102.
  for (const KeyDefault& row : kDataMapUpgradeSets) dataMap.set(row.key, row.value);
  return true;
}

bool upgrade_product_map(ValueMap& products) {
  // Only product 51 is tested, so a map that has it but lacks 55 stays as it is.
  if (products.contains(product_key(kFirstFurlowProduct))) return false;
  for (int product = kFirstFurlowProduct; product <= kProductCount; ++product)
    products.add(product_key(product),
                 product == kFirstFurlowProduct ? kUpgradeFirstFurlowValue : 0.0);
  return true;
}

}  // namespace mc
