// The coins of the course and the pop each leaves where it disappears.
//
//   cat_coin        ordinary: dragged with the row it lies on (band y - 41 to y + 181, the
//                   band of a row 70 pixels below it)
//   cat_coin_tree   keeps its place beside the tree: x = the tree's x - self_x, each end step
//   cat_coin_sat_N  space coin: dragged like the ordinary coin while it drifts left with
//                   the satellite or rocket that laid it (1, 1.5 or 2 pixels a frame)
//
// The cat picks a coin up by touching it: the balance grows by 1 (economy/coins.h pick_up,
// in memory only) and the coin count shows at full strength again. A coin also goes
// once it is more than 55 pixels below the room's bottom edge. Either way it leaves a
// coin_pop. Coins move down with the scrolls (group_coin).
#pragma once
#include <array>
#include <string_view>

#include "core/game.h"
#include "run/drag.h"

namespace mc {

inline constexpr std::string_view kSprCoin = "spr_catcoin";
inline constexpr std::string_view kSprCoinPop = "spr_catcoin_pop";
inline constexpr std::string_view kSndCoin = "snd_coin";

// Coins stand this far above the height of their row (or of the piece that lays them), and
// their touch band is exactly that row's band.
inline constexpr double kCoinAboveRow = 70;
inline constexpr DragBand kCoinBand{kRowBand.above - kCoinAboveRow, kRowBand.below + kCoinAboveRow};
inline constexpr double kCoinRemoveBelow = 55;  // pixels below the room's bottom edge

// The coin chance of most course pieces: a whole number drawn from 0 to `draw` (from 0 to 1
// when the chosen cat is the lucky cat) comes up 0. Draws one number either way.
inline constexpr int kLuckyCoinDraw = 1;
bool coin_chance(World& w, int draw);

// What every coin kind shares.
// The cat took the coin: the balance and "cat_coins" grow by 1, the count shows again, and
// the coin goes with a pop.
void coin_pick_up(Instance& coin);
// Removes the coin and leaves a pop where it stood.
void coin_remove(Instance& coin);
// True once the coin is far enough below the room's bottom edge to go.
bool coin_below_room(const Instance& coin);
// Groups, collision box and depth of a coin.
void coin_set_up(Instance& coin);
void coin_draw(const Instance& coin, Draw& d, double image);

inline constexpr double kCoinPictureSpeed = 0.25;  // picture frames per game frame

// Base of the coin kinds: its collision and drawing.
template <class T>
class coin_base : public GameObject<T> {
 public:
  void on_collision(Instance&) override { coin_pick_up(*this); }
  void on_draw(Draw& d) override { coin_draw(*this, d, image); }

 protected:
  void advance_picture() { image += kCoinPictureSpeed; }
  double image = 0;  // the coin picture's frame clock
};

class cat_coin : public coin_base<cat_coin> {
 public:
  static constexpr std::string_view kName = "cat_coin";

  void on_create() override;
  void on_step() override;
  void on_end_step() override;
  void on_touch_released() override;
  void describe(FieldWriter& out) const override;

  DragFields drag;
};

class cat_coin_tree : public coin_base<cat_coin_tree> {
 public:
  static constexpr std::string_view kName = "cat_coin_tree";

  void on_create() override;
  void on_end_step() override;
  void on_touch_released() override;
  void describe(FieldWriter& out) const override;

  double self_x = 0;  // its distance left of the tree's x, fixed on creation
};

// The three space coins differ only in their drift and in whether they need the cat.
struct SpaceCoinKind {
  double xspeed;       // drift to the left, pixels a frame
  bool needs_the_cat;  // takes the touch only while the cat exists
};
inline constexpr std::array<SpaceCoinKind, 3> kSpaceCoinKinds = {{
    {1, true},     // slow: cat_coin_sat_1
    {1.5, false},  // middle: cat_coin_sat_2
    {2, false},    // fast: cat_coin_sat_3
}};

template <class T, size_t Kind>
class space_coin : public coin_base<T> {
 public:
  void on_create() override;
  void on_step() override;
  void on_end_step() override;
  void on_touch_released() override;
  void describe(FieldWriter& out) const override;

  DragFields drag;
  double motion = 0;  // drift so far
  double motion_xspeed = kSpaceCoinKinds[Kind].xspeed;
};

class cat_coin_sat_1 : public space_coin<cat_coin_sat_1, 0> {
 public:
  static constexpr std::string_view kName = "cat_coin_sat_1";
};
class cat_coin_sat_2 : public space_coin<cat_coin_sat_2, 1> {
 public:
  static constexpr std::string_view kName = "cat_coin_sat_2";
};
class cat_coin_sat_3 : public space_coin<cat_coin_sat_3, 2> {
 public:
  static constexpr std::string_view kName = "cat_coin_sat_3";
};

// The pop: plays its picture once, one picture frame a game frame, then goes.
class coin_pop : public GameObject<coin_pop> {
 public:
  static constexpr std::string_view kName = "coin_pop";

  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;

  int image = 0;  // the frame shown
};

}  // namespace mc
