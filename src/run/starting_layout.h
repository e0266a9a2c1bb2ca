// The play room's starting course: the cat on its starting ledge near the bottom of the
// view, the rows above it, and the course generator above those.
#pragma once

namespace mc {

class World;

// The height of the starting ledge. Each gap passed moves the course down by one row, so
// once the scrolls have run the row the cat comes down on stands here too.
inline constexpr double kStartLedgeY = 880;

// Lays the starting course. Called from the play room's set-up after the run controller,
// which seeds the random numbers for the run.
void lay_starting_course(World& w);

}  // namespace mc
