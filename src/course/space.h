// The space stretch (scores 144 to 193): no ledges; each row is a line of three satellites
// or a single rocket, all drifting left by themselves at 1, 1.5 or 2 pixels a frame while
// the player drags them.
//
//   wall_satellite_N     the middle satellite of a row (slow, middle, fast); lays a side
//                        satellite of its speed on either side, 425 + d from it
//   wall_satellite_N_2   a side satellite
//   wall_rocket          a single rocket at a speed of its own, animated
//
// All are solid. Each drifts left by motion_xspeed a frame whether or not it is dragged:
// it takes the touch at x + motion and stands at piece_x - movement - motion, so a drag
// adds to the drift. Each may lay a space coin of its speed, which drifts with it. They go
// once they are below the room.
#pragma once
#include <array>
#include <string_view>

#include "course/cat_coin.h"
#include "core/game.h"
#include "run/drag.h"

namespace mc {

class wall_creator;
class Random;

// A space row's gap, also drawn anew for every rainbow row.
struct SpaceGap {
  double size;
  double displace;
};
SpaceGap choose_space_gap(Random& r);

inline constexpr std::string_view kSprSatellite = "spr_satellite_1";
inline constexpr std::string_view kSprRocket = "spr_rocket";

// The three speeds, slow to fast. A piece drifts with the space coin it lays, so the
// speeds are the space coins'.
inline constexpr size_t kSpaceSpeeds = kSpaceCoinKinds.size();
constexpr double space_speed(size_t speed) { return kSpaceCoinKinds[speed].xspeed; }

// What every drifting piece of the stretch shares: the drag and drift fields, the
// every-frame rule, the release and the end step.
template <class T>
class space_piece : public draggable<T> {
 public:
  void on_step() override;
  void describe(FieldWriter& out) const override;

  using draggable<T>::drag;
  double motion = 0;         // drift so far
  double motion_xspeed = 0;  // pixels a frame to the left

 protected:
  // Groups, depth, collision box from `picture`, and the drag fields.
  void set_up(std::string_view picture, double xspeed);
  // Lays a space coin of this speed index at (x, y) on the piece's coin chance.
  void maybe_lay_coin(size_t speed, double x, double y);
};

// A satellite of speed index `Speed`. `Side` is the kind of the side satellites a middle
// satellite lays; void for a side satellite, which lays none.
template <class T, size_t Speed, class Side = void>
class satellite : public space_piece<T> {
 public:
  void on_create() override;
  void on_draw(Draw& d) override;
};

class wall_satellite_1_2 : public satellite<wall_satellite_1_2, 0> {
 public:
  static constexpr std::string_view kName = "wall_satellite_1_2";
};
class wall_satellite_2_2 : public satellite<wall_satellite_2_2, 1> {
 public:
  static constexpr std::string_view kName = "wall_satellite_2_2";
};
class wall_satellite_3_2 : public satellite<wall_satellite_3_2, 2> {
 public:
  static constexpr std::string_view kName = "wall_satellite_3_2";
};
class wall_satellite_1 : public satellite<wall_satellite_1, 0, wall_satellite_1_2> {
 public:
  static constexpr std::string_view kName = "wall_satellite_1";
};
class wall_satellite_2 : public satellite<wall_satellite_2, 1, wall_satellite_2_2> {
 public:
  static constexpr std::string_view kName = "wall_satellite_2";
};
class wall_satellite_3 : public satellite<wall_satellite_3, 2, wall_satellite_3_2> {
 public:
  static constexpr std::string_view kName = "wall_satellite_3";
};

class wall_rocket : public space_piece<wall_rocket> {
 public:
  static constexpr std::string_view kName = "wall_rocket";

  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double image = 0;  // the flame's animation clock
};

// Lays the generator's next row of this stretch: a rocket or a satellite (which lays its
// two side satellites), and the counted marker.
void lay_space_row(wall_creator& gen);

}  // namespace mc
