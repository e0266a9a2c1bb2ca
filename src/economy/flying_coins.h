// Coins that fly into the coin counter, and the counter they fly to.
//
// A grant of coins (the free gift, a rewarded video: economy/coins.h grant_flying) saves the
// whole amount first; each `catcoin_bigsmall` then grows from small to full size, waits a moment, heads
// for the counter at the top right and, arriving, adds one to the run controller's
// `coins_value`. So the shown balance climbs one coin at a time up to the saved one.
//
// `coindisplay` draws that counter for screens that hide the game-over screen's own.
#pragma once
#include <string_view>

#include "core/game.h"
#include "ui/depths.h"

namespace mc {

inline constexpr std::string_view kSprFlyingCoin = "spr_catcoin_bigsmall";
inline constexpr int kFlyingCoinDepth = depths::kFlyingCoins;
inline constexpr int kCoinDisplayDepth = depths::kCoinCounter;

class catcoin_bigsmall : public GameObject<catcoin_bigsmall> {
 public:
  static constexpr std::string_view kName = "catcoin_bigsmall";
  static constexpr int kStartTimer = 0;

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double index = 0;  // frame of the growing coin, 0 (small) to 5 (full size)
  int move = 0;      // 1 once it heads for the counter

 private:
  void grow();
  void fly();
  bool at_counter() const;
};

class coindisplay : public GameObject<coindisplay> {
 public:
  static constexpr std::string_view kName = "coindisplay";
  void on_create() override;
  void on_draw(Draw& d) override;
};

// Lets `count` coins fly from spots scattered over the view, none within reach of the
// centre line (where a grant shows its amount).
void scatter_flying_coins(World& w, int count);


}  // namespace mc
