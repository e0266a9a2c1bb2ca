// Lookups on a cat's sprite number (the number "character_select" stores and every drawing
// of a cat uses), for the run and the course. The numbers come from the roster table
// (core/catalogue.h), which also holds is_furlow_catselect.
#pragma once
#include <string_view>

#include "core/catalogue.h"

namespace mc {

class ValueMap;

// The cat played with when the save holds no choice: product 1, the first main cat.
inline constexpr double kFallbackCatSprite = cat_row(kFirstProduct).sprite;

// The dataMap key of the chosen cat's sprite number.
inline constexpr std::string_view kKeyCharacterSelect = "character_select";

// The sprite number of the chosen cat: "character_select" of dataMap, or
// kFallbackCatSprite when the key is missing (or holds a text).
double chosen_cat_sprite(const ValueMap& dataMap);

// The lucky cat (product 50): its owners find coins on about half of all ledges.
inline constexpr double kLuckyCatSprite = cat_row(kLuckyProduct).sprite;

}  // namespace mc
