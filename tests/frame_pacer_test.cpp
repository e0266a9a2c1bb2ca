// The web build's frame pacing: the game runs 60 frames a second whatever the screen's
// refresh rate, catches up a bounded number of frames after a stall and drops the rest.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/frame_pacer.h"

namespace {

constexpr double kFps = 60;

// The game frames run over `seconds` of callbacks at `hz`, with each callback's time
// wobbling by +-`jitter_ms` as a browser's does.
int frames_over(double hz, double seconds, double jitter_ms) {
  mc::FramePacer pacer;
  int frames = 0;
  const int callbacks = int(std::lround(hz * seconds));
  for (int i = 0; i <= callbacks; ++i) {
    const double wobble = (i % 2 ? 1 : -1) * jitter_ms * (i % 3) / 2;
    frames += pacer.frames_due(i * 1000.0 / hz + (i ? wobble : 0), kFps);
  }
  return frames;
}

TEST(FramePacer, SixtyGameFramesASecondAtEveryRefreshRate) {
  struct Case {
    double hz, jitter_ms;
  };
  for (const Case c : {Case{60, 0}, Case{60, 0.8}, Case{120, 0}, Case{120, 0.5}, Case{144, 0.3},
                       Case{90, 0}, Case{30, 1.0}, Case{59.94, 0.2}}) {
    const int frames = frames_over(c.hz, 10, c.jitter_ms);
    EXPECT_NEAR(frames, 10 * kFps, 2) << c.hz << " Hz";
  }
}

TEST(FramePacer, ASixtyHertzScreenRunsOneFrameEachCallback) {
  mc::FramePacer pacer;
  for (int i = 0; i < 600; ++i) {
    const double jitter = (i % 2 ? 0.7 : -0.7);
    ASSERT_EQ(pacer.frames_due(i * 1000.0 / 60 + (i ? jitter : 0), kFps), 1) << "callback " << i;
  }
}

TEST(FramePacer, AStallCatchesUpBoundedlyAndDropsTheRest) {
  mc::FramePacer pacer;
  pacer.frames_due(0, kFps);
  EXPECT_EQ(pacer.frames_due(5000, kFps), mc::FramePacer::kMaxCatchUpFrames);
  // Afterwards the game goes on at its own pace, owing nothing from the stall.
  EXPECT_EQ(pacer.frames_due(5000 + 1000.0 / 60, kFps), 1);
  EXPECT_EQ(pacer.frames_due(5000 + 2000.0 / 60, kFps), 1);
  // A clock that goes backwards runs nothing and breaks nothing.
  EXPECT_EQ(pacer.frames_due(100, kFps), 0);
  EXPECT_EQ(pacer.frames_due(100 + 1000.0 / 60, kFps), 1);
}

}  // namespace
