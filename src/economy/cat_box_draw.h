// The cat box's draw: which cat comes out of a paid box. A box draws one of the 60 cats the
// box can give (core/catalogue.h getcat_return); a cat not owned yet is won. A cat already
// owned is a duplicate, and the pity rule for the size of the collection decides what it
// becomes:
//
//   owned cats   a duplicate
//   below 25     is drawn again until a missing cat comes: every box brings a new cat
//   25 to 60     raises the pity counter "unlockcat_count"; with the counter at 4 it is drawn
//                again until a missing cat comes and the counter starts over, so every fifth
//                duplicate pays. The counter is saved and outlives visits and restarts.
//   61 or more   becomes the lucky cat one time in twenty (won again even when owned);
//                otherwise a fresh draw is shown and nothing is won
//
// The count of owned cats is the caller's (the screen's `total_cats`): it is taken when the
// screen opens and again by the all-cats check after every opening (results/achievements.h),
// so each opening sees the cats the previous one left.
#pragma once
#include <string>

#include "platform/valuemap.h"

namespace mc {

class Random;
class SaveStore;

inline constexpr int kAlwaysNewBelow = 25;   // owned cats below which every box brings a new cat
inline constexpr int kEveryFifthUpTo = 60;   // owned cats up to which the pity counter pays
inline constexpr int kPityCounterPays = 4;   // duplicates counted before the next one pays
inline constexpr int kLuckyChance = 20;      // one duplicate in this many becomes the lucky cat

// The dataMap key of the pity counter lives with its default (save/save_defaults.h).

struct BoxPrize {
  std::string product;    // the revealed cat, "vok.cat.N"
  bool unlocked = false;  // won ("unlocked"), or a duplicate shown with "try again"
};

// Draws a box's cat with `total_cats` owned, sets a won cat's owned flag and saves
// purchaseMap; keeps the pity counter and saves dataMap when it changes.
BoxPrize draw_box_cat(Random& random, SaveStore& save, int total_cats);

}  // namespace mc
