#include "course/tree.h"

#include <array>
#include <string_view>

#include "run/wall_creator.h"

namespace mc {

namespace {

// The tree stands at the generator's x - 25, its base 20 below the generator: about at the
// height of the row below.
[[maybe_unused]] constexpr double kTreeAtX = -25;
[[maybe_unused]] constexpr double kTreeAtY = 20;

// One branch a row, of one of the six kinds, each equally likely.
[[maybe_unused]] constexpr std::array<std::string_view, 6> kBranchKinds = {
    "branch_left", "branch_left_two", "branch_left_three",
    "branch_right", "branch_right_two", "branch_right_three"};

}  // namespace

void lay_tree_row(wall_creator& gen) {
  if (gen.tree == 0) gen.tree = 1;
  // Stand-in until the pieces exist.
  lay_ordinary_row(gen.world(), gen.x, gen.row_y(), gen.size, gen.displace);
}

}  // namespace mc
