// What the course pieces of the run ask of the course generator and the coins, without
// depending on their classes. Implemented next to them (run/wall_creator.cpp,
// course/cat_coin.cpp).
#pragma once

namespace mc {

class World;

// A gap marker was passed: the generator lays one new row in its next step (it sets the
// generator's `create` flag to 1; several requests before that step still give one row).
void request_new_row(World& world);

// Lays an ordinary coin (`cat_coin`) at (x, y); its touch band is that of the row 70
// pixels below it.
void lay_coin(World& world, double x, double y);

}  // namespace mc
