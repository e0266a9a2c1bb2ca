#include "run/starting_layout.h"

#include <array>
#include <span>

#include "core/game.h"
#include "run/player.h"
#include "run/scrolls.h"
#include "run/wall.h"
#include "run/wall_creator.h"

namespace mc {

namespace {

// The cat stands at the view's horizontal centre on a ledge near the bottom of the view.
// The height it stands at holds for the whole run (each gap passed moves the course down
// by one row), so it also fixes where every later row is met: at 880 the ledge's grass
// ends 30 pixels above the view's bottom, the cat is fully in sight in a 540 x 900 view
// (top at 60) and three rows stand above it in the base view, at 656, 432 and 208, with
// the grass of a fourth showing along the top.
constexpr double kCatX = kPlayRoomWidth / 2.0;

// Rows (with their markers) above the cat when the run begins. The row laid at score s is
// met as the (s + R)-th gap, so the cat lands on the last space row (laid at 193) with a
// score of 193 + R. The eight spacer rows above it have nothing to stand on; only the
// stars phase, which a landing at exactly 200 starts, crosses them. Hence R >= 7; 7 keeps
// each stretch as close to the score that chose it as that allows.
constexpr int kRowsAboveCat = 7;
static_assert(kLastSpaceScore + kRowsAboveCat >= kStarsScore,
              "a bouncing cat must reach 200 in front of the spacer rows");

// The generator lays the top three of those rows itself when it is created.
constexpr int kGeneratorRows = wall_creator::kOpeningRows;
constexpr int kRowsLaidHere = kRowsAboveCat - kGeneratorRows;
static_assert(kRowsLaidHere >= 1, "the row just above the cat is laid here");

// The first row's gap stands over the cat: a gap 160 wide (size 200) centred within 40 of
// the cat's x leaves the cat's 50-pixel body clear of both ledges. So the cat bounces up
// through it and back while the run waits (its apex, about 288 above its ledge, stays
// below the second row), and passes it for the first point once the run has started.
constexpr std::array<double, 5> kFirstRowDisplace = {0, 20, 40, -20, -40};

// Fallback when the cat or the ledge has no box: the cat's feet (y + 45) on the grass
// (the ledge's y - 15).
constexpr double kCatAboveLedge = 60;

double row_height(int row) { return kStartLedgeY - row * kRowSpacing; }

}  // namespace

void lay_starting_course(World& w) {
  // The starting ledge: one ledge at the view's centre reaches 420 to either side, past
  // both edges of the view, so the cat has solid ground under it wherever the ledge is
  // dragged by less than about 220 pixels of finger travel. It lays no coin: at the centre
  // its coin would stand half out of the view at the right edge.
  wall* ledge = w.create<wall>(kCatX, kStartLedgeY);
  w.for_each_in(group_coin, [](Instance& coin) { coin.destroy(); });

  player* cat = w.create<player>(kCatX, kStartLedgeY - kCatAboveLedge);
  if (cat->has_mask && ledge->has_mask) cat->y = ledge->box().t - cat->mask.b;

  lay_ordinary_row(w, kCatX, row_height(1), wall_creator::kOpeningSize,
                   w.random.choose(std::span<const double>(kFirstRowDisplace)));
  for (int row = 2; row <= kRowsLaidHere; ++row) lay_opening_row(w, kCatX, row_height(row), false);

  // Its first row is the next one up.
  w.create<wall_creator>(kCatX, row_height(kRowsLaidHere + 1) + wall_creator::kRowBelow);
}

}  // namespace mc
