/*
 * Reads the saved cat choice and tests sprite numbers, keeping no state.
 */
#include "cats/cat_lookup.h"

#include <cmath>

#include "platform/valuemap.h"

namespace mc {

double chosen_cat_sprite(const ValueMap& dataMap) {
  return dataMap.number("character_select", kFallbackCatSprite);
}

bool is_furlow_catselect(double sprite_number) {
  // 102.5 lies within the range but fails the floor comparison.
  return sprite_number == std::floor(sprite_number) && sprite_number >= kFurlowFirstSprite &&
         sprite_number <= kFurlowLastSprite;
}

}  // namespace mc
