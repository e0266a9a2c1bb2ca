// The rainbow stretch (scores 194 and on): eight empty spacer rows, then pairs of rainbow
// ledges with a coin now and then in the gap. It is the stretch of the stars phase, in
// which the player slides the ledges out of the climbing cat's way; a cat that reaches it
// still bouncing uses them as ledges, and each rainbow row raises its jump speed.
#pragma once

namespace mc {

class wall_creator;

// Lays the generator's next row of this stretch: a spacer row (an uncounted marker only)
// while fewer than eight have been laid, then rainbow rows.
void lay_rainbow_row(wall_creator& gen);

}  // namespace mc
