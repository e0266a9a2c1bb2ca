// The watch page (/watch/RUN on the service, which opens the page with ?watch=RUN): the page
// plays a verified run's record, fetched from the service, from the run's first frame to its
// game-over screen (on past the record's last frame, untouched, until that screen stands) at
// the run's own frame rate, with pause and 1x, 2x, 4x and 8x, and the
// recorded finger drawn as a ring where it touched. The ring is drawn on a copy of the frame
// image: the game's own pixels are those of a headless replay of the same record
// (meowclimb --replay-run), and mc_watch_state() gives their CRC-32 for the comparison.
// It reads and writes no saves and plays no sound.
#pragma once
#include <functional>
#include <string>

#include "platform/audio.h"

namespace mc {

// Starts the watch of run `run` (its id on the service, as the address gives it);
// `announce` tells the replay's mixer the sounds the page has announced (their lengths are
// part of the rules).
void start_watch(const std::string& run, std::function<void(Audio&)> announce);
// The replay's frames so far (1 once there is something to show, the run or why not; 0
// before the watch starts).
double watch_frame();

}  // namespace mc
