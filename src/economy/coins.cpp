/*
 * Keeps the live and the saved coin count in step. Immediate changes work out a new figure from
 * balance() and write it to both through set_both; a flying grant writes only the saved count, and
 * each landing then brings the live one closer to it.
 */
#include "economy/coins.h"

#include "economy/flying_coins.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"

namespace mc {

namespace {

mastercontrol* run_of(World& w) { return w.find_first<mastercontrol>(); }
ValueMap& data(World& w) { return game_of(w).save.dataMap; }

// Both balances become `value` and, when asked, dataMap is saved.
void set_both(World& w, double value, bool save) {
  if (mastercontrol* run = run_of(w)) run->coins_value = value;
  data(w).set(kKeyCatCoins, value);
  if (save) game_of(w).save.save_dataMap();
}

}  // namespace

double balance(const World& w) {
  if (const mastercontrol* run = w.find_first<mastercontrol>()) return run->coins_value;
  return game_of(w).save.dataMap.number(kKeyCatCoins);
}

void pick_up(World& w) {
  mastercontrol* run = run_of(w);
  if (run) {
    run->coins_alpha = 1;
    run->wait = kCoinShowFrames;
  }
  set_both(w, balance(w) + 1, false);
}

bool charge(World& w, double price) {
  const double before = balance(w);
  // A balance equal to the price passes and leaves 0.
  if (before < price) return false;
  set_both(w, before - price, true);
  return true;
}

void grant(World& w, double amount) { set_both(w, balance(w) + amount, true); }

void grant_flying(World& w, double amount) {
  // Coins of an earlier grant still on their way are saved already and land still.
  int in_flight = 0;
  // With 10 live, 3 coins in flight and a grant of 20, 33 is saved. Call this before creating the
  // grant's own coins, or they count twice.
  w.for_each<catcoin_bigsmall>([&](catcoin_bigsmall&) { ++in_flight; });
  data(w).set(kKeyCatCoins, balance(w) + in_flight + amount);
  game_of(w).save.save_dataMap();
}

// Leaves the saved balance alone, since grant_flying has already put this coin into it.
void flying_coin_landed(World& w) {
  if (mastercontrol* run = run_of(w)) run->coins_value += 1;
}

// Without a run controller this writes the saved balance back unchanged.
void book_run_coins(World& w) { data(w).set(kKeyCatCoins, balance(w)); }

void test_key_coin(World& w) {
  if (mastercontrol* run = run_of(w)) run->coins_value += 1;
}

}  // namespace mc
