// Game frames from a display's own clock: a browser calls back at the screen's refresh rate
// (60, 90, 120 Hz, or slower when the phone is busy), while the game runs a fixed number of
// frames a second. The pacer keeps the time not yet played and says how many game frames
// each callback runs: none on some callbacks of a fast screen, several after a slow one, and
// never more than kMaxCatchUpFrames; time beyond that is dropped (the game slows down
// rather than racing through a long stall, such as a tab coming back from the background).
#pragma once
#include <algorithm>
#include <cmath>

namespace mc {

class FramePacer {
 public:
  static constexpr int kMaxCatchUpFrames = 4;
  // A callback this close to a frame's time runs it: a 60 Hz screen's callbacks wobble by a
  // fraction of a millisecond and must not alternate zero and two frames.
  static constexpr double kEarlyToleranceMs = 1.0;

  // The game frames to run at display time `now_ms` for a game at `fps` frames a second.
  int frames_due(double now_ms, double fps) {
    const double step = 1000.0 / std::max(fps, 1.0);
    if (!started_) {
      started_ = true;
      last_ms_ = now_ms;
      return 1;  // the first callback shows a frame at once
    }
    owed_ms_ += std::max(0.0, now_ms - last_ms_);
    last_ms_ = now_ms;
    int frames = int(std::floor((owed_ms_ + kEarlyToleranceMs) / step));
    if (frames > kMaxCatchUpFrames) {
      frames = kMaxCatchUpFrames;
      owed_ms_ = frames * step;  // the rest is dropped
    }
    owed_ms_ = std::max(-kEarlyToleranceMs, owed_ms_ - frames * step);
    return frames;
  }

 private:
  bool started_ = false;
  double last_ms_ = 0;
  double owed_ms_ = 0;  // display time not yet played as game frames
};

}  // namespace mc
