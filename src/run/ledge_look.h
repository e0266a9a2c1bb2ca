// What every grassy ledge shares, the ledge (`wall`) and the waterfall's pool and top
// ledges: five animated decorations chosen on creation (two tall grasses behind the ground
// picture, three flowers and tufts in front of it), the ground picture between them, the
// box on the ground's surface, and the coin on the gap side.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "platform/instance.h"

namespace mc {

class Draw;
class FieldWriter;
class Random;
class World;
class SpriteBank;
struct Sprite;

// A ledge spans this far either side of its x: its ground picture, at 5x, starts at
// x - 420. The waterfall fills the gap between two ledges on that assumption.
inline constexpr double kGroundHalfWidth = 420;

struct LedgeDecoration {
  std::string_view picture;  // flowerN
  int start_frame = 0;       // flowerN_img
  double x_offset = 0;       // flowerN_x, from the ledge's x
};

struct LedgeLook {
  double image = 0;  // the decorations' animation clock
  std::array<LedgeDecoration, 5> flowers;

  // image = 0 and five fresh decorations.
  void choose(Random& r);
  // One frame of the clock (it runs also while the run is paused).
  void advance();
  // image and flower1..5, flower1_img..5_img, flower1_x..5_x.
  void describe(FieldWriter& out) const;
};

// The ground picture of a ledge, drawn with its origin at (x, y + dy).
struct LedgeGround {
  std::string_view picture;
  double dy = 0;
};

// The decorations behind the ground, the ground, then the decorations in front, at full
// opacity.
void draw_ledge(Draw& d, SpriteBank& sprites, const LedgeLook& look, double x, double y,
                LedgeGround ground);

// A ledge's box is its ground surface: the ground picture's box, or while the picture has
// none of its own, the surface as the art draws it today.
void set_ledge_mask(Instance& ledge, const Sprite& ground);

// The ledge's coin: on a coin chance (coin_chance with `draw`), a
// coin 70 pixels above the ledge on its gap side: at x - 370 - d on a right ledge (x right
// of the view's middle), at x + 370 - d on a left one, d chosen from the side's list.
struct LedgeCoinShifts {
  std::span<const double> right;
  std::span<const double> left;
};
void lay_ledge_coin(World& w, double x, double y, int draw, LedgeCoinShifts shifts);

}  // namespace mc
