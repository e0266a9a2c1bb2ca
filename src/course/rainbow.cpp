#include "course/rainbow.h"

#include "course/cat_coin.h"
#include "course/space.h"
#include "run/gap_markers.h"
#include "run/player.h"
#include "run/row_request.h"
#include "run/wall_creator.h"

namespace mc {

namespace {

constexpr int kSpacerRows = 8;  // rows with nothing to stand on
constexpr double kJumpSpeedPerRainbowRow = 0.0025;
constexpr int kRainbowCoinDraw = 2;  // one row in three has a coin in its gap
// Coins stand 70 above the height of their row, so that their touch band is the row's.
constexpr double kCoinAboveRow = 70;

// Only an uncounted marker: the score stands still while the cat crosses these rows.
void lay_spacer_row(wall_creator& gen) { gen.world().create<wall_pass_2>(gen.x, gen.row_y()); }

void lay_gap_coin(wall_creator& gen) {
  World& w = gen.world();
  if (!coin_chance(w, kRainbowCoinDraw)) return;
  const double coin_x = gen.x - gen.displace + w.random.random_range(-gen.size / 2, gen.size / 2);
  lay_coin(w, coin_x, gen.row_y() - kCoinAboveRow);
}

}  // namespace

void lay_rainbow_row(wall_creator& gen) {
  if (gen.spacer < kSpacerRows) {
    gen.spacer += 1;
    lay_spacer_row(gen);
    return;
  }
  World& w = gen.world();
  if (player* cat = w.find_first<player>()) cat->jumpspeed += kJumpSpeedPerRainbowRow;
  const SpaceGap gap = choose_space_gap(w.random);
  gen.size = gap.size;
  gen.displace = gap.displace;
  // Stand-in until the pieces exist: ledges where rainbow_left and rainbow will stand.
  lay_ordinary_row(w, gen.x, gen.row_y(), gen.size, gen.displace);
  lay_gap_coin(gen);
}

}  // namespace mc
