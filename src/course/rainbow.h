// The rainbow stretch (scores 194 and on): eight empty spacer rows, then pairs of rainbow
// ledges with a coin now and then in the gap. It is the stretch of the stars phase, in
// which the player slides the ledges out of the climbing cat's way; a cat that reaches it
// still bouncing uses them as ledges, and each rainbow row raises its jump speed.
//
//   rainbow_left   the left ledge: takes the touch whether the cat exists or not, so the
//                  player can still slide it after the run has ended
//   rainbow        the right ledge: takes the touch only while the cat exists
//
// Both are solid, follow the drag rule whether or not the run is paused, and go once they
// are below the room. Each draws its base picture (its collision shape) and over it the
// animated rainbow at 60 %.
#pragma once
#include <array>
#include <string_view>

#include "core/game.h"
#include "run/drag.h"

namespace mc {

class wall_creator;

// What the two rainbow ledges differ in.
struct RainbowKind {
  std::string_view base;     // the base picture, which carries the collision box
  std::string_view rainbow;  // the bow drawn over it
  bool needs_the_cat;        // takes the touch only while the cat exists
};
inline constexpr std::array<RainbowKind, 2> kRainbowKinds = {{
    {"spr_rainbow_base_left", "spr_rainbow_left", false},    // rainbow_left
    {"spr_rainbow_base_right", "spr_rainbow_right", true},   // rainbow
}};

template <class T, size_t Kind>
class rainbow_ledge : public draggable<T> {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  using draggable<T>::drag;
  double image = 0;  // the bow's animation clock
};

class rainbow_left : public rainbow_ledge<rainbow_left, 0> {
 public:
  static constexpr std::string_view kName = "rainbow_left";
};
class rainbow : public rainbow_ledge<rainbow, 1> {
 public:
  static constexpr std::string_view kName = "rainbow";
};

// Lays the generator's next row of this stretch: a spacer row (an uncounted marker only)
// while fewer than eight have been laid, then rainbow rows: the two ledges, now and then
// a coin in the gap, and the counted marker.
void lay_rainbow_row(wall_creator& gen);

}  // namespace mc
