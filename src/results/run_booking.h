// What the game-over screen books when a run ends, in this order: the best score, the
// lifetime totals (achMap saved), the game-service posts when the services are available
// (achMap saved again), the coin balance (dataMap saved).
#pragma once
#include "core/game.h"

namespace mc {

struct RunBooking {
  double high_score = 0;   // the best score to show
  int new_best = 0;        // this run beat the saved best (a tie is no new best)
  double coins_to_go = 0;  // coins still missing for a cat box
};

// Books a run of `score` that ends with the balance the run's counter shows, and saves.
RunBooking book_run(World& w, Game& g, double score);

}  // namespace mc
