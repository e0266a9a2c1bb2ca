// The coin odds of every stretch, over many rows laid by the generator: the share of the
// pieces that can carry a coin and do, for an ordinary cat and for the lucky cat.
#include <gtest/gtest.h>

#include <functional>

#include "core/cat_lookup.h"
#include "course/cat_coin.h"
#include "course/clouds.h"
#include "course/rainbow.h"
#include "course/space.h"
#include "course/tree.h"
#include "course/waterfall.h"
#include "play_room.h"
#include "run/wall.h"

namespace mc {
namespace {

using testing::PlayRoom;

using Count = std::function<int(PlayRoom&)>;

template <class... T>
Count count_of() {
  return [](PlayRoom& p) { return (p.count<T>() + ...); };
}

struct StretchOdds {
  const char* stretch;
  double score;       // the score the rows are laid at
  Count carriers;     // the pieces (or rows) that may carry a coin
  Count coins;        // the coins they laid
  double odds;        // for an ordinary cat ...
  double lucky_odds;  // ... and for the lucky cat
};

TEST(CoinOdds, EachStretchLaysItsCoinsAtItsOdds) {
  const StretchOdds cases[] = {
      // Ledges, pool ledges and top ledges: 1 in 9 each. Logs carry none.
      {"waterfall", 20,
       count_of<wall, wall_waterfall_L, wall_waterfall_R, wall_waterfall_L_2, wall_waterfall_R_2,
                wall_waterfall_top>(),
       count_of<cat_coin>(), 1.0 / 9, 0.5},
      // Each branch: a tree coin, 1 in 5. (The tree's own ordinary coin is left out.)
      {"tree", 60, count_of<branch_left, branch_left_two, branch_left_three, branch_right,
                            branch_right_two, branch_right_three>(),
       count_of<cat_coin_tree>(), 1.0 / 5, 0.5},
      // Clouds of the first kind: 1 in 6; the second kind never carries one.
      {"clouds", 120, count_of<cloudwall_1>(), count_of<cat_coin>(), 1.0 / 6, 0.5},
      // Every satellite of a row and every rocket: a space coin, 1 in 4.
      {"space", 170,
       count_of<wall_satellite_1, wall_satellite_2, wall_satellite_3, wall_satellite_1_2,
                wall_satellite_2_2, wall_satellite_3_2, wall_rocket>(),
       count_of<cat_coin_sat_1, cat_coin_sat_2, cat_coin_sat_3>(), 1.0 / 4, 0.5},
      // A rainbow row: one coin in its gap, 1 in 3.
      {"rainbow", 300, count_of<rainbow_left>(), count_of<cat_coin>(), 1.0 / 3, 0.5},
  };
  constexpr int kRows = 1500;
  constexpr double kTolerance = 0.03;  // more than four standard deviations at these counts
  for (const StretchOdds& c : cases) {
    for (bool lucky : {false, true}) {
      PlayRoom p;
      p.s.set_drawing(false);
      // Only the generator's own rows count: the starting course goes.
      p.world().for_each_in(group_wall | group_coin, [](Instance& i) { i.destroy(); });
      if (lucky) p.s.game().save.dataMap.set("character_select", kLuckyCatSprite);
      for (int row = 0; row < kRows; ++row) p.lay_at(c.score);
      const int carriers = c.carriers(p), coins = c.coins(p);
      ASSERT_GT(carriers, kRows / 4) << c.stretch;
      const double want = lucky ? c.lucky_odds : c.odds;
      EXPECT_NEAR(double(coins) / carriers, want, kTolerance)
          << c.stretch << (lucky ? ", lucky cat: " : ": ") << coins << " coins on " << carriers;
    }
  }
}

}  // namespace
}  // namespace mc
