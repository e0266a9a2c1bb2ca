// The cat template: one front-facing chibi cat, posed by a table of squash-and-stretch
// poses and dressed by a look (coat, pattern, ears, eyes, accessory) from assets-src/cats.txt.
#pragma once
#include <string>

#include "assets.h"

namespace ag {

struct CatLook {
  std::string coat;     // coat ramp: coat_<coat>_hi, coat_<coat>, coat_<coat>_dk
  std::string pattern;  // see assets-src/cats.txt
  std::string pattern_coat;
  std::string ears, eyes, accessory, accessory_color;
  uint64_t seed = 0;
};

inline constexpr int kCatW = 20, kCatH = 20;  // play frame, native pixels
inline constexpr int kCatFrames = 11;         // 0-4 rising, 5-9 falling, 10 the strike

// Frame `frame` of the play animation (0..10), 20 x 20, feet on the bottom row.
Img draw_cat(const Ctx& ctx, const CatLook& look, int frame);

}  // namespace ag
