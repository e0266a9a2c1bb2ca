// Writes a game as it is played into a scenario script that replays it exactly headless:
// the header names the replay command (display, seed, clock, switches), then every input
// event and every change of the display size, at the frame that first saw it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/input.h"

namespace mc {

// What the game was started with: everything the replay command must repeat.
struct RecordingStart {
  int display_w = 0, display_h = 0;
  uint64_t seed = 1;
  DateTime clock;
  bool autopilot = false;  // its touches are not written: the replay runs it again
  bool ios = false;
  bool lesson = false;  // the first-run lesson was offered (the window always offers it)
};

// Before a recorded game starts: copies the save folder `saves` as it is into `copy` (the
// recording's own saves, beside it), and checks that writing the recording `recording` harms
// no save. Never empties, deletes or writes over anything: it refuses when `copy` already
// holds files, when `copy` and `saves` are the same folder or one lies inside the other (a
// recording made from a recording's own saves), or when the recording would be written into
// the save folder. "" when the copy is made, else why nothing was done.
std::string copy_saves_for_recording(const std::filesystem::path& saves,
                                     const std::filesystem::path& copy,
                                     const std::filesystem::path& recording);

class SessionRecorder {
 public:
  // Writes the header at once.
  SessionRecorder(std::ostream& out, const RecordingStart& start);
  // Before frame `next` runs: the display size the game sees in it and the input pushed.
  void before_frame(long long next, int display_w, int display_h,
                    const std::vector<InputEvent>& pushed);
  // After the last frame ran.
  void finish(long long last);

 private:
  std::ostream& out_;
  int display_w_, display_h_;
};

}  // namespace mc
