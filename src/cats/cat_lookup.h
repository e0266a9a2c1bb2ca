// Lookups on a cat's sprite number (the number "character_select" stores and every drawing
// of a cat uses). Main cats have sprite numbers 2 to 51, the Furlow partner cats 102 to 113.
#pragma once

namespace mc {

class ValueMap;

// The cat played with when the save holds no choice: product 1, the first main cat.
inline constexpr double kFallbackCatSprite = 2;

// The sprite number of the chosen cat: "character_select" of dataMap, or
// kFallbackCatSprite when the key is missing (or holds a text).
double chosen_cat_sprite(const ValueMap& dataMap);

// The lucky cat (product 50): its owners find coins on about half of all ledges.
inline constexpr double kLuckyCatSprite = 51;

// The Furlow partner group: sprite numbers 102 to 113, both ends included.
inline constexpr double kFurlowFirstSprite = 102;
inline constexpr double kFurlowLastSprite = 113;

// True when the sprite number is a whole number of the Furlow group. The play room shows
// the partner mountain for these cats.
bool is_furlow_catselect(double sprite_number);

}  // namespace mc
