// The ledge: a grassy clod that spans 420 pixels either side of its x. Two of them, with a
// gap between, make an ordinary row. It is solid (the cat bounces on it and dies rising
// into it), follows the drag rule between the first touch of the run and the cat's
// removal, may carry a coin, and shows five animated decorations, two behind its grass and
// three in front.
#pragma once
#include <string_view>

#include "core/game.h"
#include "run/drag.h"
#include "run/ledge_look.h"

namespace mc {

class wall : public draggable<wall> {
 public:
  static constexpr std::string_view kName = "wall";
  static constexpr int kDepth = 20;          // behind the cat
  static constexpr double kHalfWidth = kGroundHalfWidth;
  static constexpr double kRemoveBelow = 35; // pixels below the room's bottom edge

  void on_create() override;
  void on_step() override;
  void on_touch_released() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  LedgeLook look;  // image and the five decorations

 private:
  void maybe_lay_coin();
};

inline constexpr std::string_view kSprGround = "spr_ground";

}  // namespace mc
