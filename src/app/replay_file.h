// `meowclimb --replay-run FILE`: plays a run record (as the service stores it and the watch
// page plays it) headless, drawing every frame, on past its game over until the game-over
// screen stands (RunReplayer::play_on), and says how the run ended, how many frames it took
// the screen to stand and which picture that last frame shows:
// "replay: frames F game_over 1 score S coins C after A image WxH crc32 HEX", and
// DIR/replay-final.png with --dump-dir DIR.
#pragma once
#include <cstdint>
#include <string>

#include "platform/canvas.h"

namespace mc {

// The CRC-32 of an image's RGBA bytes, row by row: what the watch page and the headless
// replay compare of a run's last frame.
uint32_t image_crc(const Canvas& c);

// Returns the process exit code: 0 played, 1 the file cannot be read or written, 2 the record
// does not decode or cannot be played.
int replay_run_file(const std::string& assets_dir, const std::string& file, const std::string& dump_dir);

}  // namespace mc
