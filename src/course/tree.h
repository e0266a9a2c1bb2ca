// The tree stretch (scores 44 to 93): a single tall tree with one branch per row. The rows
// have no ledges: the cat bounces from branch to branch, and the player drags the whole
// tree sideways, branches and coins with it.
#pragma once

namespace mc {

class wall_creator;

// Lays the generator's next row of this stretch: the tree on the first row, then one
// branch and the counted marker. The gap (size, displace) stays that of the last
// waterfall row.
void lay_tree_row(wall_creator& gen);

}  // namespace mc
