// A run always goes on or ends: played by the autopilot up to a score and then left to a
// player who does nothing, slides rows at random or slides only the row under the cat, a
// run either climbs or ends within half a minute, in every stretch of the course. The
// wider sweep, over many seeds and scores, is scripts/stuck_sweep.sh.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "course_fixture.h"
#include "app/headless_run.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::CourseFixture;

constexpr long long kStuckFrames = 30 * 60;  // half a minute without a point or an end

struct Outcome {
  bool ended = false;
  long long stuck_for = 0;  // the longest stretch without a point, in frames
  long long frame = 0;
};

// The first run of a game on `seed`: the autopilot plays to `idle_at`, then `bot` (or
// nobody) plays on. Runs until that run ends, or has gone kStuckFrames without a point, or
// `frames` have run.
Outcome play_first_run(uint64_t seed, double idle_at, std::optional<BotKind> bot, long long frames) {
  testing::PilotedGame game(seed);
  HeadlessSession& s = game.s;
  s.set_autopilot_idle_at(idle_at);
  if (bot) s.set_bot(*bot, seed);
  RunWatch watch(false);
  Outcome out;
  game.play_until(frames, [&] {
    if (watch.watch(s.world(), s.game().g)) {
      out.ended = true;
      return true;
    }
    out.stuck_for = std::max(out.stuck_for, watch.frames_without_progress(s.frame()));
    return out.stuck_for >= kStuckFrames;
  });
  out.frame = s.frame();
  return out;
}

std::string name_of(std::optional<BotKind> bot) {
  return bot ? std::string(kBotNames[size_t(*bot)]) : std::string("nobody");
}

// The autopilot climbs about a row a second; this leaves it time to reach the score and
// the run time to end after it.
long long frames_for(double idle_at) { return 600 + (long long)(idle_at) * 80 + 2 * kStuckFrames; }

// Every score of the waterfall stretch: the pilot stops just after each pool, log, top-log
// and source row of this course, so every log is left alone at some point.
TEST(StuckRuns, TheWaterfallLeftAloneEndsTheRunAtEveryScore) {
  constexpr uint64_t kSeed = 1;  // its course has several waterfalls below 44
  for (int score = 1; score <= 44; ++score) {
    const Outcome o = play_first_run(kSeed, score, std::nullopt, frames_for(score));
    EXPECT_TRUE(o.ended) << "idle at " << score << ": still going at frame " << o.frame;
    EXPECT_LT(o.stuck_for, kStuckFrames) << "idle at " << score;
  }
}

TEST(StuckRuns, EveryStretchClimbsOrEndsForEveryCarelessPlayer) {
  struct Stretch {
    const char* name;
    double idle_at;
  };
  const Stretch stretches[] = {
      {"tree", 60},           {"clouds", 110},
      {"space", 160},         {"the last space rows", 197},
      {"the first rainbow rows, past the empty ones", 201}, {"rainbow", 240},
  };
  const std::optional<BotKind> players[] = {std::nullopt, BotKind::random, BotKind::one_row};
  uint64_t seed = 2;
  for (const Stretch& st : stretches) {
    for (const std::optional<BotKind>& bot : players) {
      const Outcome o = play_first_run(seed, st.idle_at, bot, frames_for(st.idle_at));
      EXPECT_LT(o.stuck_for, kStuckFrames)
          << st.name << ", " << name_of(bot) << ", seed " << seed << ": no point and no end for "
          << o.stuck_for << " frames (frame " << o.frame << ")";
      ++seed;  // a different course for every case
    }
  }
}

// The watch itself: a cat bouncing for ever on a ledge with nothing above it is a run that
// neither climbs nor ends; a point restarts the count, and a run waiting for its first
// touch is not counted at all.
TEST(StuckRuns, TheWatchCountsTheFramesWithoutAPoint) {
  CourseFixture f;
  f.cat_on_ledge(270, 270, 880);
  RunWatch watch(false);
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      f.step();
      EXPECT_FALSE(watch.watch(f.world(), f.g()));
    }
    return watch.frames_without_progress(f.s.frame());
  };
  EXPECT_EQ(run(100), 0) << "waiting for the first touch";
  f.g().paused = 0;
  EXPECT_EQ(run(100), 100);
  f.g().climb_count += 1;
  EXPECT_EQ(run(50), 49) << "the frame of the point is the last with progress";
}

}  // namespace
}  // namespace mc
