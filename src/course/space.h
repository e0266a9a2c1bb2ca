// The space stretch (scores 144 to 193): no ledges; each row is a line of three satellites
// or a single rocket, all drifting left by themselves at 1, 1.5 or 2 pixels a frame while
// the player drags them.
#pragma once
#include <array>

namespace mc {

class wall_creator;
class Random;

// A space row's gap, also drawn anew for every rainbow row.
struct SpaceGap {
  double size;
  double displace;
};
SpaceGap choose_space_gap(Random& r);

// Lays the generator's next row of this stretch: a rocket or a satellite (which lays its
// two side satellites), and the counted marker.
void lay_space_row(wall_creator& gen);

}  // namespace mc
