// The coin balance, one owner for it. The live balance is the run controller's `coins_value`
// (the HUD shows it); the saved one is "cat_coins" in dataMap. These routines are the only
// writers of either:
//
//   pick_up      a coin taken on the course: both grow by 1, in memory only (the game-over
//                screen saves the run's coins); the HUD's count shows at full strength again
//   charge       a payment (the cat box): both fall by the price at once, and dataMap is saved
//   grant        a bonus (the lucky cat): both grow at once, and dataMap is saved
//   grant_flying a gift or a reward: the saved balance grows by the whole amount at once and
//                dataMap is saved; the live one follows coin by coin as each flying coin lands
//   book_run     the game-over screen: the saved balance becomes the run's
//
// A save made inside a SaveStore::Together reaches the disk with the rest of its action.
// Without a run controller (never in a run) the saved balance stands for the live one.
#pragma once
#include "core/game.h"

namespace mc {

// The balance the player sees: the run controller's, or the saved one without a run.
double balance(const World& w);

// Frames the HUD's coin count shows at full strength after a change, before it fades.
inline constexpr int kCoinShowFrames = 60;

void pick_up(World& w);
// False, changing nothing, when the balance is below the price.
bool charge(World& w, double price);
void grant(World& w, double amount);
void grant_flying(World& w, double amount);
// One flying coin has landed in the counter.
void flying_coin_landed(World& w);
// The run's balance is booked (memory only; the game-over screen saves).
void book_run_coins(World& w);
// The desktop's test key: the live balance runs up (never saved).
void test_key_coin(World& w);

}  // namespace mc
