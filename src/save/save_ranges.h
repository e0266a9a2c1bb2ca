// What a loaded save may hold under each key the game reads as a number: a save written by
// hand, by a broken tool or by a future build can hold NaN, infinities, 1e308, 2^63, negative
// counts or a text where a number belongs, and a whole-number conversion of such a value is
// undefined behaviour. Every loaded map passes through keep_saved_numbers_sane once, so the
// rest of the game only ever reads values a build writes.
#pragma once
#include <string_view>
#include <vector>

#include "platform/devlog.h"
#include "platform/valuemap.h"
#include "save/save_store.h"

namespace mc {

// What a key holds, and so what it may hold.
enum class SavedKind {
  count,      // a whole number from 0 to kMaxSavedCount (coins, scores, totals, counters)
  flag,       // exactly 0 or 1
  sprite,     // a cat's sprite number: whole, kFirstSavedSprite to kLastSavedSprite
  date_time,  // seconds from 1970 (local wall-clock): kEarliestSavedTime to kLatestSavedTime
  price,      // the number 0 until the store answered, then a price text of bounded length
};

// Far above anything a player reaches (a billion coins), far below where a whole-number
// conversion or a sum of a few of them could overflow.
inline constexpr double kMaxSavedCount = 1e9;
inline constexpr double kFirstSavedSprite = 2, kLastSavedSprite = 113;
// About three million years either side of 1970: a device clock set far off still gives a
// date-time inside (the game writes the gift time from whatever the clock says).
inline constexpr double kEarliestSavedTime = -1e14, kLatestSavedTime = 1e14;

struct SavedNumberRule {
  std::string_view key;
  SavedKind kind;
};

// The rules of one map's keys (the product maps: all 62 products, each a flag).
std::vector<SavedNumberRule> saved_number_rules(SaveMap which);

// Puts every key of `map` that breaks its rule back in range: a value that is no number at
// all (a text, NaN, an infinity where no end is meant) or a flag other than 0 or 1 takes the
// key's fresh default (`now` for a date-time); a number beyond an end takes that end (a
// negative count is 0); a count or sprite with a fraction is rounded down. Absent keys stay
// absent. One log line per key changed. Returns how many keys changed.
int keep_saved_numbers_sane(SaveMap which, ValueMap& map, double now, DevLog* log);

}  // namespace mc
