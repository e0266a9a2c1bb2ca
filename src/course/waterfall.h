// The waterfall stretch (scores 0 to 43): ordinary ledge rows and, now and then, a
// waterfall sequence of four to six rows. From the bottom up a sequence is a pool row (two
// pool ledges with the water falling through their gap), one to three log rows (a floating
// log the player drags under the cat), a top-log row (a log at the brink that tips over
// and floats away) and a source row of two top ledges.
#pragma once
#include "platform/instance.h"
#include "platform/random.h"

namespace mc {

class wall_creator;

// The waterfall sequence that runs across several rows: while `create` is above 0 the
// rows belong to a sequence of `size` rows, `create` of them still to lay.
struct WaterfallBook {
  int manifest = 0;  // a sequence is to begin on this row
  int size = 0;
  int create = 0;
};

// The rows of a waterfall sequence, from the bottom up: pool, logs, top log, source.
enum class WaterfallRow { ordinary, pool, log, top_log, source };

// One waterfall-zone row's bookkeeping: the forced end of the stretch at 39 and 40, the
// one-in-five start of a new sequence, the row's kind, and the countdown. Draws from
// `random` only when no sequence is running (and not at score 40).
WaterfallRow next_waterfall_row(WaterfallBook& book, int score, Random& random);

// Lays the generator's next row of this stretch: its gap, then the row's pieces by the
// waterfall sequence, and its counted marker.
void lay_waterfall_row(wall_creator& gen);

// The floating pieces that sound like wood under the cat: the floating log and the top log.
bool is_log(const Instance& piece);

}  // namespace mc
