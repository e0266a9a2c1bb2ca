// What a window wider than the game's column shows around it: the frame image shrunk to a
// handful of pixels and dimmed, which the backend stretches over the whole window beneath
// the column (smoothly where it can). The sides then glow in the colours of the sky and the
// course behind the cat, darker than the game, and follow it as it climbs.
#pragma once
#include "platform/canvas.h"

namespace mc {

// Frame pixels to one backdrop pixel, each way.
inline constexpr int kBackdropDivisor = 6;
// How much of the frame's brightness the backdrop keeps, in 256ths.
inline constexpr int kBackdropBrightness = 80;
// The backdrop changes slowly: a backend makes it afresh every this many presents.
inline constexpr int kBackdropEveryPresents = 12;

// `out` becomes the backdrop of `frame`: each pixel the mean of a block of the frame's
// pixels, dimmed, opaque. At least 1 x 1; an empty frame gives one black pixel.
void make_backdrop(const Canvas& frame, Canvas& out);

}  // namespace mc
