// The gap markers: invisible, one in the middle of every row at the row's height. When the
// rising cat touches one, the course scrolls down one row (scroll_120), the generator lays
// a new row above the view, and the marker goes.
//
//   wall_pass    counted: also raises climb_count, but only for a living cat
//   wall_pass_2  uncounted (the spacer rows before the rainbow): acts for a dead cat too
//
// Neither acts while the run is paused; a marker touched then stays and counts later.
// The box is a thin strip across the whole view, so the cat touches it whenever it rises
// past the row's height, wherever the row's gap has been dragged to.
#pragma once
#include "core/game.h"

namespace mc {

// Half the height of a marker's strip, around the row's height.
inline constexpr double kMarkerHalfHeight = 1;

class wall_pass : public GameObject<wall_pass> {
 public:
  static constexpr std::string_view kName = "wall_pass";
  void on_create() override;
  void on_collision(Instance& cat) override;
};

class wall_pass_2 : public GameObject<wall_pass_2> {
 public:
  static constexpr std::string_view kName = "wall_pass_2";
  void on_create() override;
  void on_collision(Instance& cat) override;
};

}  // namespace mc
