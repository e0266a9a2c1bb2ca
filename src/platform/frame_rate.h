// The game's frame rate: the steps a second the game runs at, unless a run slows it for a
// moment (a strike). The window, the page, the recorded runs and the stand-ins count by it.
#pragma once

namespace mc {

inline constexpr double kGameFrameRate = 60;

}  // namespace mc
