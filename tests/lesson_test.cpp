// The first-run lesson through the headless session with the lesson offered (as the window
// and the page offer it): it waits with its cue, a slide lets the run go on, SKIP ends it,
// it is off for a player with a best score, its flag is saved once the rows are through,
// and after it the run is what it always is.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "app/run_replay.h"
#include "platform/mapfile.h"
#include "results/score_display.h"
#include "run/lesson.h"
#include "run/player.h"
#include "save/save_defaults.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::TempDir;

constexpr long long kFirstTap = 130;  // the play room is up and waiting by then
constexpr int kReaction = 27;         // 0.45 s at 60 frames a second

// A headless game on a fresh save of its own, the lesson offered or not; `prepare` runs on
// the loaded save before the play room is first entered.
struct LessonGame {
  explicit LessonGame(bool offered = true, const std::function<void(ValueMap&)>& prepare = {},
                      const std::string& script_text = "", uint64_t seed = 7) {
    AppConfig c = testing::test_config(dir.path());
    c.lesson = offered;
    c.seed = seed;
    s = std::make_unique<HeadlessSession>(c, testing::script(script_text));
    while (s->frame() < 600 && world().room() != "room_logo") step();
    if (prepare) prepare(s->game().save.dataMap);
  }
  World& world() { return s->world(); }
  Globals& g() { return s->game().g; }
  void step(long long n = 1) { s->run_until(s->frame() + n); }
  void run_to(long long frame) { s->run_until(frame); }
  void touch(InputEvent::Type type, double view_x, double view_y) {
    world().input.push({type, view_x, view_y});
  }
  void tap(double view_x, double view_y) { testing::tap(*s, view_x, view_y); }
  lesson* the_lesson() { return world().find_first<lesson>(); }
  player* cat() { return world().find_first<player>(); }
  bool over() { return world().exists<score_display>(); }
  // The dataMap as saved in the folder now.
  ValueMap saved_dataMap() {
    ValueMap m;
    load_map_file(dir.path(), kSaveFileNames[0], m, nullptr, real_file_ops(), false);
    return m;
  }
  // Runs until `done` holds or `limit` frames have gone; whether it held.
  bool run_until(const std::function<bool()>& done, long long limit) {
    const long long end = s->frame() + limit;
    while (s->frame() < end) {
      if (done()) return true;
      step();
    }
    return done();
  }

  TempDir dir;
  std::unique_ptr<HeadlessSession> s;
};

// A player who does only what the cue shows, kReaction frames after it appears: the finger
// goes down on the cued row and slides half the row's way (the row moves twice as far).
class CueFollower {
 public:
  explicit CueFollower(LessonGame& game) : game_(game) {}

  // Before each frame.
  void act() {
    lesson* l = game_.the_lesson();
    const long long now = game_.s->frame() + 1;
    if (l && l->waiting != lesson::wait_none && l->waits != planned_waits_ && due_ == 0) {
      planned_waits_ = l->waits;
      due_ = now + kReaction;
      const View& v = game_.world().view;
      // Read when the cue is seen, as a player reads the screen; the row may have moved on
      // a little by the time the finger gets there.
      row_y_ = l->cue_row_y + kPressBelowTop - v.y;
      travel_ = l->cue_move / 2 + (l->cue_move > 0 ? kOvershoot : -kOvershoot);
      from_x_ = v.w / 2.0 - travel_ / 2;
    }
    if (due_ == 0 || now < due_) return;
    const long long t = now - due_;
    if (t == 0) game_.touch(InputEvent::touch_down, from_x_, row_y_);
    else if (t <= kSlideFrames)
      game_.touch(InputEvent::touch_move, from_x_ + travel_ * t / kSlideFrames, row_y_);
    else {
      game_.touch(InputEvent::touch_up, from_x_ + travel_, row_y_);
      due_ = 0;
      ++slides;
    }
  }
  int slides = 0;

 private:
  static constexpr double kPressBelowTop = 30;
  static constexpr double kOvershoot = 8;
  static constexpr int kSlideFrames = 12;
  LessonGame& game_;
  int planned_waits_ = 0;
  long long due_ = 0;
  double row_y_ = 0, travel_ = 0, from_x_ = 0;
};

// Plays with the follower until `done` holds (or the frames run out).
bool follow_cues_until(LessonGame& game, CueFollower& f, const std::function<bool()>& done,
                       long long limit) {
  for (long long n = 0; n < limit; ++n) {
    if (done()) return true;
    f.act();
    game.step();
  }
  return done();
}

// The colour of the ghost finger's skin, looked for in the frame image.
bool frame_shows_colour(World& w, uint8_t r, uint8_t g, uint8_t b) {
  const Canvas& img = w.frame_image();
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) {
      const uint8_t* p = img.pixel(x, y);
      if (p[0] == r && p[1] == g && p[2] == b) return true;
    }
  return false;
}

TEST(Lesson, TheCatWaitsOverThePassedRowWithTheCueWhereItWouldHaveFallen) {
  // The same first tap: without the lesson the cat falls back through the gap and the run
  // is over at 1; with it the cat hangs over the row and the cue shows the slide.
  LessonGame without(false);
  without.run_to(kFirstTap);
  without.tap(270, 800);
  EXPECT_TRUE(without.run_until([&] { return without.over(); }, 400));
  EXPECT_EQ(without.g().climb_count, 1);
  EXPECT_EQ(without.the_lesson(), nullptr);

  LessonGame with;
  with.run_to(kFirstTap);
  with.tap(270, 800);
  ASSERT_TRUE(with.run_until([&] { return with.the_lesson()->waiting != 0; }, 200));
  lesson& l = *with.the_lesson();
  EXPECT_EQ(l.waiting, lesson::wait_ledge_under);
  EXPECT_EQ(with.g().climb_count, 1);
  const double over_row = l.cue_row_y - with.cat()->y;
  with.step(600);  // ten seconds of nothing
  EXPECT_FALSE(with.over());
  EXPECT_TRUE(with.cat()->held());
  EXPECT_EQ(l.cue_row_y - with.cat()->y, over_row);  // it hangs where it stopped
  EXPECT_EQ(l.waiting, lesson::wait_ledge_under);
  // The cue says which way: the row's ledges lie apart from the cat, and the slide named
  // brings one under it.
  EXPECT_GT(std::abs(l.cue_move), 0);
  // The ghost finger's skin is drawn (it fades in and out; within one cycle it is whole).
  EXPECT_TRUE(with.run_until([&] { return frame_shows_colour(with.world(), 255, 226, 200); }, 90));
}

TEST(Lesson, AFollowerOfTheCueWithAHumanReactionGetsThroughAndTheFlagIsSaved) {
  // Over several courses: each one the follower gets through, with the flag saved; and
  // between them they meet both kinds of wait.
  bool saw_gap_wait = false;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    LessonGame game(true, {}, "", seed);
    game.run_to(kFirstTap);
    game.tap(270, 800);
    CueFollower follower(game);
    const bool through = follow_cues_until(
        game, follower,
        [&] {
          lesson* l = game.the_lesson();
          saw_gap_wait = saw_gap_wait || l->waiting == lesson::wait_gap_over;
          return l->teaching == 0 || game.over();
        },
        3000);
    ASSERT_TRUE(through);
    EXPECT_FALSE(game.over());
    EXPECT_GE(game.g().climb_count, kLessonRows);
    EXPECT_GE(follower.slides, 1);
    EXPECT_FALSE(game.cat()->held());
    EXPECT_EQ(game.s->game().save.dataMap.number(kKeyLessonDone), 1);
    EXPECT_EQ(game.saved_dataMap().number(kKeyLessonDone), 1);
    // From here on nothing waits: left alone, the cat falls back through the next gap it
    // passes (or strikes the next row) and the run ends as any run does.
    const int waits = game.the_lesson()->waits;
    EXPECT_TRUE(game.run_until([&] { return game.over(); }, 1200));
    EXPECT_EQ(game.the_lesson()->waits, waits);
  }
  EXPECT_TRUE(saw_gap_wait);
}

// The README's first climb (on seed 1), each row slid under the cat in time and the third
// row's gap over it, and then the third row slid under the cat too.
constexpr const char* kFirstClimb =
    "130 touch_down 270 800\n132 touch_up 270 800\n"
    "150 touch_down 270 692\n153 touch_move 320 692\n155 touch_up 320 692\n"
    "212 touch_down 270 624\n215 touch_move 320 624\n217 touch_up 320 624\n"
    "238 touch_down 270 495\n241 touch_move 310 495\n243 touch_up 310 495\n"
    "285 touch_down 270 690\n288 touch_move 340 690\n290 touch_up 340 690\n";

TEST(Lesson, APlayerWhoKnowsTheRuleNeverSeesItWait) {
  // The lesson never stops anything: the cat moves as it does without the lesson, frame for
  // frame, and the lesson ends unseen (and is saved as done) after its rows.
  LessonGame with(true, {}, kFirstClimb, 1);
  LessonGame without(false, {}, kFirstClimb, 1);
  for (long long f = kFirstTap; f < 400; ++f) {
    with.run_to(f);
    without.run_to(f);
    ASSERT_EQ(with.cat()->y, without.cat()->y) << "frame " << f;
  }
  EXPECT_GE(with.g().climb_count, kLessonRows);
  EXPECT_EQ(with.the_lesson()->waits, 0);
  EXPECT_EQ(with.the_lesson()->teaching, 0);
  EXPECT_EQ(with.saved_dataMap().number(kKeyLessonDone), 1);
}

TEST(Lesson, SkipEndsItAtOnceAndForGood) {
  LessonGame game;
  game.run_to(kFirstTap);
  game.tap(270, 800);
  ASSERT_TRUE(game.run_until([&] { return game.the_lesson()->waiting != 0; }, 200));
  game.tap(80, 50);  // SKIP, at the view's top left
  lesson& l = *game.the_lesson();
  EXPECT_EQ(l.teaching, 0);
  EXPECT_EQ(l.waiting, lesson::wait_none);
  EXPECT_FALSE(game.cat()->held());
  EXPECT_EQ(game.saved_dataMap().number(kKeyLessonDone), 1);
  // The cat falls through as it would have; the game-over screen says why.
  ASSERT_TRUE(game.run_until([&] { return game.over(); }, 300));
  game.step(60);
  EXPECT_EQ(l.tip, lesson::tip_fell_through);
}

TEST(Lesson, TheRunsFirstTouchOnSkipDoesNotSkip) {
  LessonGame game;
  game.run_to(kFirstTap);
  game.tap(80, 50);  // starts the run; SKIP was not shown when the finger went down
  EXPECT_EQ(game.g().paused, 0);
  EXPECT_EQ(game.the_lesson()->teaching, 1);
}

TEST(Lesson, OnlyANewPlayerGetsIt) {
  struct Case {
    double high_score;
    double lesson_done;  // -1: the key is absent, as on a fresh save
    bool object;         // the lesson's object is in the run (the game-over tip with it)
    int teaching;
  };
  const Case cases[] = {
      {0, -1, true, 1},
      {kNewPlayerBest, -1, true, 1},
      {kNewPlayerBest + 1, -1, false, 0},
      {250, -1, false, 0},
      {2, 1, true, 0},
      {2, 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("high_score " + std::to_string(c.high_score) + " lesson_done " +
                 std::to_string(c.lesson_done));
    LessonGame game(true, [&](ValueMap& data) {
      data.set(kKeyHighScore, c.high_score);
      if (c.lesson_done >= 0) data.set(kKeyLessonDone, c.lesson_done);
    });
    game.run_to(kFirstTap);
    lesson* l = game.the_lesson();
    ASSERT_EQ(l != nullptr, c.object);
    if (l) {
      EXPECT_EQ(l->teaching, c.teaching);
    }
  }
}

// Drops the lesson's own entry from a dump.
std::string without_lesson(const std::string& json) {
  static const std::regex entry(R"(\{"object":"lesson",[^{}]*\{[^{}]*\}\},)");
  return std::regex_replace(json, entry, "");
}

TEST(Lesson, OnceDoneTheRunIsTheRunWithoutIt) {
  // A save through the lesson, with a best score that still counts as new: the window's
  // run and the headless run of the same script are the same, dump for dump.
  auto done = [](ValueMap& data) {
    data.set(kKeyHighScore, 3.0);
    data.set(kKeyLessonDone, 1.0);
  };
  LessonGame offered(true, done, kFirstClimb);
  LessonGame not_offered(false, done, kFirstClimb);
  for (long long f : {150, 250, 400, 700}) {
    offered.run_to(f);
    not_offered.run_to(f);
    ASSERT_EQ(without_lesson(offered.s->state_json()), not_offered.s->state_json()) << "frame " << f;
  }
}

TEST(Lesson, TheGameOverOfAQuickRunSaysWhyTheCatFell) {
  // The lesson done, the player still new: nothing waits, and the run ends as any run.
  auto through_lesson = [](ValueMap& data) { data.set(kKeyLessonDone, 1.0); };

  {  // Left alone after the first point, the cat falls back through the gap.
    LessonGame game(true, through_lesson);
    game.run_to(kFirstTap);
    game.tap(270, 800);
    ASSERT_TRUE(game.run_until([&] { return game.over(); }, 400));
    game.step();
    EXPECT_EQ(game.the_lesson()->tip, lesson::tip_fell_through);
  }
  {  // The first row slid over the rising cat: it strikes the ledge.
    LessonGame game(true, through_lesson);
    game.run_to(kFirstTap);
    // Just off the starting ledge, the run's first touch takes the first row at once.
    ASSERT_TRUE(game.run_until([&] { return game.cat() && game.cat()->vsp < -12; }, 200));
    game.touch(InputEvent::touch_down, 270, 660);
    game.step();
    game.touch(InputEvent::touch_move, 370, 660);
    ASSERT_TRUE(game.run_until([&] { return game.over(); }, 60));
    game.step();
    EXPECT_EQ(game.cat()->death, 1);
    EXPECT_EQ(game.the_lesson()->tip, lesson::tip_struck_ledge);
  }
  {  // Past a few points the run was no quick one: the screen is left as it is.
    LessonGame game(true, through_lesson);
    game.run_to(kFirstTap);
    game.tap(270, 800);
    game.g().climb_count = kNewPlayerBest + 1;
    game.world().create<score_display>(0, 0);
    game.step(2);
    EXPECT_EQ(game.the_lesson()->tip, lesson::tip_none);
  }
}

// A run with the lesson is recorded with it and replays to the same end, on the service as
// in the watch page: the cat held while the player read the cue, SKIP, or only the tip.
TEST(Lesson, ARunWithTheLessonReplaysFromItsRecord) {
  struct Case {
    const char* what;
    bool done_before;  // the lesson was through before this run: only the game-over tip
    bool skip;         // SKIP is tapped at the first wait; else the cue is followed
    bool held;         // the cat hung in the air for the player in this run
  };
  const Case cases[] = {
      {"the cue followed", false, false, true},
      {"skipped at the first wait", false, true, true},
      {"after the lesson", true, false, false},
  };
  TempDir scratch;
  RunReplayer replayer(MC_ASSETS_DIR, scratch.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LessonGame game(true, [&](ValueMap& m) { if (c.done_before) m.set(kKeyLessonDone, 1.0); }, "", 2);
    std::vector<RunRecord> records;
    uint64_t digest = 0;
    game.s->app().on_run_recorded = [&](const RunRecord& r) {
      records.push_back(r);
      digest = world_digest(game.world());
    };
    game.run_to(kFirstTap);
    game.tap(270, 800);
    CueFollower follower(game);
    if (c.skip) {
      ASSERT_TRUE(game.run_until([&] { return game.the_lesson()->waiting != 0; }, 200));
      game.step(kReaction);
      game.tap(80, 50);
    } else if (!c.done_before) {
      ASSERT_TRUE(follow_cues_until(game, follower, [&] { return game.the_lesson()->teaching == 0; }, 3000));
    }
    ASSERT_TRUE(game.run_until([&] { return game.over(); }, 3000));
    game.step();
    ASSERT_EQ(records.size(), 1u);
    const RunRecord& r = records[0];
    EXPECT_TRUE(r.lesson);
    EXPECT_EQ(r.lesson_due, !c.done_before);
    RunRecord back;
    ASSERT_EQ(decode_run_record(encode_run_record(r), back), "");
    ASSERT_EQ(back, r);
    const ReplayOutcome o = replayer.replay(back);
    EXPECT_EQ(verification_refusal(back, o), "");
    EXPECT_EQ(o.digest, digest);
    if (c.held) {
      // Played without the lesson the same touches end elsewhere: the flags are needed.
      RunRecord plain = back;
      plain.lesson = plain.lesson_due = false;
      EXPECT_NE(verification_refusal(plain, replayer.replay(plain)), "");
    }
  }
}

}  // namespace
}  // namespace mc
