// The sky and the mountain behind the course. It sinks by 14 pixels for each gap passed, a
// sixteenth of the course's 224: the mountain slowly sinks out of view and ever higher
// parts of the sky come down. A Furlow partner cat shows the partner mountain.
#pragma once
#include <string_view>

#include "core/game.h"

namespace mc {

class background : public GameObject<background> {
 public:
  static constexpr std::string_view kName = "background";
  // Behind every course piece.
  static constexpr int kDepth = 1000;

  void on_create() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double yvar = 0;                   // the background's downward offset
  std::string_view mountain_spr;     // the mountain picture chosen on creation
};

inline constexpr std::string_view kSprSky = "spr_bck_autumn";
// The sky picture's top band on its own: it repeats above the sky in a long climb.
inline constexpr std::string_view kSprNight = "spr_bck_stars";
inline constexpr std::string_view kSprMountain = "spr_mountain";
inline constexpr std::string_view kSprMountainFurlow = "spr_mountain_furlow";

}  // namespace mc
