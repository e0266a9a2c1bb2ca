// Run records: the game writes one for every run that reaches its game over, and the
// record alone replays to the same end as the session that played it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cat_lookup.h"
#include "economy/cat_box.h"
#include "app/run_record.h"
#include "app/run_replay.h"
#include "app/unsent_runs.h"
#include "platform/mapfile.h"
#include "results/score_display.h"
#include "run/mastercontrol.h"
#include "play_room.h"
#include "run/player.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::Session;
using testing::TempDir;

// One run as the session saw it end.
struct SeenRun {
  RunRecord record;
  int64_t score = 0;
  uint64_t digest = 0;  // the world in the game-over frame
};

// Follows a session's recorded runs.
struct Runs {
  explicit Runs(HeadlessSession& s) : s_(s) {
    s.app().on_run_recorded = [this](const RunRecord& r) {
      seen.push_back({r, int64_t(s_.game().g.climb_count), world_digest(s_.world())});
    };
  }
  // The autopilot plays, losing on purpose from `give_up` on, until `n` runs have ended.
  Runs(HeadlessSession& s, double give_up, size_t n) : Runs(s) {
    s.set_autopilot(true);
    s.set_autopilot_give_up(give_up);
    until(n);
  }
  Runs(const Runs&) = delete;  // the session's callback points here
  // Runs until `n` runs have ended (or the frame limit).
  void until(size_t n, long long limit = 120000) {
    while (seen.size() < n && s_.frame() < limit) s_.run_until(s_.frame() + 1);
  }
  std::vector<SeenRun> seen;

 private:
  HeadlessSession& s_;
};

// Replays a run and checks it against what the session saw.
void expect_replays(RunReplayer& replayer, const SeenRun& run, const std::string& what) {
  // Through the bytes, as the service gets it.
  RunRecord back;
  ASSERT_EQ(decode_run_record(encode_run_record(run.record), back), "") << what;
  ASSERT_EQ(back, run.record) << what;
  const ReplayOutcome o = replayer.replay(back);
  EXPECT_EQ(o.refused, "") << what;
  EXPECT_TRUE(o.game_over) << what;
  EXPECT_EQ(o.frames, run.record.frames) << what;
  EXPECT_EQ(o.score, run.score) << what;
  EXPECT_EQ(o.score, run.record.score) << what;
  EXPECT_EQ(o.coins, run.record.coins) << what;
  EXPECT_EQ(o.digest, run.digest) << what << ": the final frame differs";
  EXPECT_EQ(verification_refusal(back, o), "") << what;
}

TEST(RunRecord, AutopilotRunsReplayFromTheirRecordsAlone) {
  struct Case {
    uint64_t seed;
    int w, h;
    int cat_product;     // the cat chosen before the first run
    double give_up;      // the autopilot loses from this score on (then 2x, 3x, 4x)
    size_t runs;
  };
  const Case cases[] = {
      {3, 540, 960, 1, 60, 4},              // the fourth run climbs deep into the stars phase
      {11, 1080, 1920, kLuckyProduct, 25, 3},  // the lucky cat's coins
      {29, 720, 1280, 7, 40, 2},
      {101, 1080, 2400, 20, 30, 2},         // a tall phone
      {57, 1536, 2048, 33, 35, 2},          // a tablet
      {8, 480, 640, 62, 20, 9},             // the eighth run opens held for an interstitial
  };
  TempDir scratch;
  RunReplayer shared(MC_ASSETS_DIR, scratch.path() / "shared");
  for (const Case& k : cases) {
    const std::string what = "seed " + std::to_string(k.seed) + " " + std::to_string(k.w) + "x" + std::to_string(k.h);
    TempDir dir;
    AppConfig config = testing::test_config(dir.path(), k.w, k.h);
    config.seed = k.seed;
    HeadlessSession s(config, {});
    s.game().save.dataMap.set(kKeyCharacterSelect, double(cat_row(k.cat_product).sprite));
    s.set_autopilot(true);
    s.set_autopilot_give_up(k.give_up);
    Runs runs(s);
    runs.until(k.runs);
    ASSERT_EQ(runs.seen.size(), k.runs) << what;
    for (size_t i = 0; i < runs.seen.size(); ++i) {
      const SeenRun& run = runs.seen[i];
      const std::string which = what + " run " + std::to_string(i + 1);
      EXPECT_EQ(run.record.cat, int64_t(cat_row(k.cat_product).sprite)) << which;
      EXPECT_FALSE(run.record.test_keys) << which;
      expect_replays(shared, run, which);
      // A replayer of its own agrees: nothing of an earlier replay carries over.
      TempDir own;
      RunReplayer fresh(MC_ASSETS_DIR, own.path());
      EXPECT_EQ(fresh.replay(run.record).digest, run.digest) << which;
    }
    if (k.give_up == 60) {
      EXPECT_GT(runs.seen[3].score, 200) << "a run into the stars phase";
    }
    if (k.runs == 9) {
      EXPECT_TRUE(runs.seen[7].record.ad_hold) << "the eighth run waits for its interstitial";
    }
  }
}

// A watcher sees a run to its game-over screen: past the record's last frame the game goes
// on untouched until the screen stands, which takes a while (the slow strike, the flash, the
// cat leaving the view, the slide-in) and then holds; the run's outcome stays its game over's.
TEST(RunRecord, AWatchedRunPlaysOnToTheStandingGameOverScreen) {
  TempDir dir;
  AppConfig config = testing::test_config(dir.path());
  config.seed = 3;
  HeadlessSession s(config, {});
  const Runs runs(s, 60, 4);  // the fourth climbs into the stars phase and ends up there
  ASSERT_EQ(runs.seen.size(), 4u);
  TempDir scratch;
  RunReplayer replayer(MC_ASSETS_DIR, scratch.path());
  for (size_t i = 0; i < runs.seen.size(); ++i) {
    const std::string what = "run " + std::to_string(i + 1);
    const ReplayOutcome end = replayer.replay(runs.seen[i].record);
    ASSERT_TRUE(end.game_over) << what;
    World& w = replayer.app().world;
    w.drawing = true;
    while (replayer.play_on()) {
    }
    const int64_t after = replayer.frames_after();
    EXPECT_GT(after, 30) << what;
    EXPECT_LT(after, RunReplayer::kMostFramesAfter) << what << ": the screen never came to stand";
    const score_display* screen = w.find_first<score_display>();
    ASSERT_NE(screen, nullptr) << what;
    EXPECT_TRUE(screen->slid_in()) << what;
    EXPECT_FALSE(w.exists<death_flash>()) << what;
    const player* cat = w.find_first<player>();
    EXPECT_TRUE(!cat || !cat->in_sight()) << what;
    EXPECT_FALSE(w.input.touch_held()) << what << ": the finger is lifted";
    EXPECT_FALSE(replayer.play_on()) << what << ": it stands";
    EXPECT_EQ(replayer.frames_after(), after) << what;
    EXPECT_EQ(replayer.outcome().frames, end.frames) << what;
    EXPECT_EQ(replayer.outcome().digest, end.digest) << what;
    // The last picture is the screen, not the white of the strike.
    const Canvas& image = w.frame_image();
    size_t white = 0;
    for (int y = 0; y < image.h(); ++y)
      for (int x = 0; x < image.w(); ++x) {
        const uint8_t* p = image.row(y) + size_t(x) * 4;
        white += p[0] == 255 && p[1] == 255 && p[2] == 255;
      }
    EXPECT_LT(white, size_t(image.w()) * image.h() / 4) << what;
  }
  EXPECT_GT(runs.seen[3].score, 200);
}

TEST(RunRecord, ARunAfterTheCatBoxReplaysWithTheCatItGave) {
  Session t;
  HeadlessSession& s = t.s;
  Runs runs(s, 30, 1);
  ASSERT_EQ(runs.seen.size(), 1u);
  // At the game over: a hundred coins more, the cat box, a cat bought and played.
  s.set_autopilot(false);
  s.world().find_first<mastercontrol>()->coins_value += 150;
  s.run_until(s.frame() + 60);
  testing::open_on_game_over<unlockcat>(s.world());
  auto tap = [&](double x, double y) {
    s.world().input.push({InputEvent::touch_down, x, y});
    s.run_until(s.frame() + 1);
    s.world().input.push({InputEvent::touch_up, x, y});
    s.run_until(s.frame() + 1);
  };
  constexpr double kBuyX = 270, kBuyY = 900;  // the box's buy button, later its play button
  tap(kBuyX, kBuyY);
  s.run_until(s.frame() + 300);
  tap(kBuyX, kBuyY);
  s.set_autopilot(true);
  runs.until(2);
  ASSERT_EQ(runs.seen.size(), 2u);
  EXPECT_NE(runs.seen[1].record.cat, runs.seen[0].record.cat) << "the box's cat plays the second run";
  TempDir scratch;
  RunReplayer replayer(MC_ASSETS_DIR, scratch.path());
  expect_replays(replayer, runs.seen[0], "before the box");
  expect_replays(replayer, runs.seen[1], "after the box");
}

TEST(RunRecord, TouchesOfAScriptAndTheTestKeysAreRecorded) {
  // A scripted finger that holds and drags, a resize mid-run, then the space key.
  Session t(
      "200 touch_down 270 800\n"
      "230 touch_move 250.5 700.25\n"
      "231 touch_move 240 700\n"
      "231 touch_move 230 690\n"
      "260 touch_up 230 690\n"
      "262 display 1080x1920\n"
      "265 key_press space\n"
      "280 key_release space\n");
  Runs runs(t.s);
  t.s.set_autopilot(false);
  runs.until(1, 6000);
  ASSERT_EQ(runs.seen.size(), 1u) << "the cat falls without a touch after the first";
  const RunRecord& r = runs.seen[0].record;
  EXPECT_TRUE(r.test_keys);
  bool resized = false, dropped_overwritten_move = true;
  for (const RunEvent& e : r.events) {
    if (e.type == RunEvent::display) resized = e.w == 1080 && e.h == 1920;
    if (e.type == RunEvent::touch_move && e.x == 240) dropped_overwritten_move = false;
  }
  EXPECT_TRUE(resized);
  EXPECT_TRUE(dropped_overwritten_move) << "a move the same frame overwrites is not kept";
  TempDir scratch;
  RunReplayer replayer(MC_ASSETS_DIR, scratch.path());
  const ReplayOutcome o = replayer.replay(r);
  EXPECT_EQ(o.score, runs.seen[0].score);
  EXPECT_EQ(o.digest, runs.seen[0].digest);
  EXPECT_TRUE(o.test_keys);
  EXPECT_EQ(verification_refusal(r, o), "the desktop's test keys were used");
}

TEST(RunRecord, EveryRunIsKeptUnsentWithTheSaves) {
  Session t;
  const Runs runs(t.s, 15, 3);
  ASSERT_EQ(runs.seen.size(), 3u);
  UnsentRuns kept(t.dir.path(), nullptr);
  const auto records = kept.records();
  ASSERT_EQ(records.size(), 3u);
  for (size_t i = 0; i < records.size(); ++i) {
    RunRecord r;
    ASSERT_EQ(decode_run_record(records[i].second, r), "");
    EXPECT_EQ(r, runs.seen[i].record);
  }
  EXPECT_TRUE(map_file_exists(t.dir.path(), kUnsentRunsFile));
  ASSERT_TRUE(kept.remove(records[0].first));
  EXPECT_EQ(UnsentRuns(t.dir.path(), nullptr).records().size(), 2u);
}

// The record's size: a figure, printed; the bound is generous so only a broken encoding
// (touches written whole every frame) fails.
TEST(RunRecord, ARecordIsSmall) {
  Session t;
  const Runs runs(t.s, 120, 2);
  ASSERT_EQ(runs.seen.size(), 2u);
  for (const SeenRun& run : runs.seen) {
    const double minutes = double(run.record.frames) / 60 / 60;
    const double bytes = double(encode_run_record(run.record).size());
    std::printf("run record: score %lld, %.1f minutes, %zu events, %.0f bytes, %.0f bytes a minute\n",
                (long long)run.record.score, minutes, run.record.events.size(), bytes, bytes / minutes);
    EXPECT_LT(bytes / minutes, 4096);
  }
}

}  // namespace
}  // namespace mc
