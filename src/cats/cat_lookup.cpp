#include "cats/cat_lookup.h"

#include <cmath>

namespace mc {

bool is_furlow_catselect(double sprite_number) {
  return sprite_number == std::floor(sprite_number) && sprite_number >= kFurlowFirstSprite &&
         sprite_number <= kFurlowLastSprite;
}

}  // namespace mc
