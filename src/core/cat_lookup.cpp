/*
 * Resolves the saved choice of cat to a usable sprite number.
 */
#include "core/cat_lookup.h"

#include "platform/valuemap.h"

namespace mc {

double chosen_cat_sprite(const ValueMap& dataMap) {
  return dataMap.number(kKeyCharacterSelect, kFallbackCatSprite);
}

}  // namespace mc
