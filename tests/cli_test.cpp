// The scenario runner as outside checks use it: the binary, its flags, its dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "app/session_recorder.h"
#include "platform/png_io.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::TempDir;

using GameRun = testing::CommandRun;

// The arguments are joined to the command as plain text with no quoting, so a path with a space in
// it would be split.
GameRun run_game(const std::string& args) {
  return testing::run_command(std::string(MC_GAME_BINARY) + " " + args);
}

// A file that cannot be opened gives an empty string and no error, so a test that merely compares
// two results must also check that there was something to compare.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the text is complete on disk
  // before the game is started to read it.
  std::ofstream(p, std::ios::binary) << text;
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test's body from running, so a build without the game binary
    // reports skipped tests, not failed ones.
    if (std::string(MC_GAME_BINARY).empty()) GTEST_SKIP() << "built without the game binary";
  }
};

TEST_F(Cli, BadScriptLineStopsTheRunBeforeItStarts) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Line numbers in the messages count comments and blank lines too: the first script's bad line
  // is its fourth, after a good command, a comment and an empty line. The good command must not
  // run either, since the whole script is checked first.
  const Case cases[] = {
      {"1 touch_down 10 20\n# fine\n\n3 touch_down 10\n", "script:4: touch_down takes 2 arguments"},
      {"0 online 1\n", "script:1: the frame must be a whole number from 1"},
      {"5 key_press escape\n", "script:1: unknown key 'escape'"},
      {"5 online yes\n", "script:1: online takes 0 or 1"},
      {"2 teleport\n", "script:1: unknown command 'teleport'"},
      {"5 display 1080\n", "script:1: display takes WxH"},
      {"5 display 0x1920\n", "script:1: display takes WxH"},
  };
  for (const Case& c : cases) {
    TempDir d;
    write_file(d.path() / "s.txt", c.script);
    // A dump is asked for at the very first frame, so a run that had started in spite of the bad
    // line would leave a file behind.
    GameRun r = run_game("--headless --frames 3 --script " + (d.path() / "s.txt").string() +
                     " --dump-at 1 --dump-dir " + d.path().string());
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(d.path() / "frame-1.json"));
  }
}

// A wrong renderer word is refused before SDL starts: the dummy video driver and the time
// limit only keep a faulty build from opening a window or hanging the suite.
TEST_F(Cli, UnknownRendererIsRefusedBeforeAnyWindowOpens) {
  GameRun r = testing::run_command("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 " +
                                   std::string(MC_GAME_BINARY) + " --renderer opengl");
  // A run cut off by the time limit would end with timeout's own status, 124, and so cannot pass
  // for a refusal.
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("--renderer wants auto, gpu or software, not 'opengl'"), std::string::npos)
      << r.output;
}

TEST_F(Cli, DumpsFollowTheDisplaySize) {
  struct Case {
    const char* display;
    int view_w, view_h;
  };
  // The upright displays give a view 540 wide whose height follows their shape: 480x800 gives 540
  // * 800 / 480 = 900. The wide one keeps the height of 960 and gets 960 * 1920 / 1080 = 1706.67,
  // cut to 1706.
  const Case cases[] = {
      {"480x800", 540, 900}, {"1080x1920", 540, 960}, {"1080x2340", 540, 1170}, {"1920x1080", 1706, 960},
  };
  for (const Case& c : cases) {
    TempDir d;
    GameRun r = run_game(std::string("--headless --display ") + c.display +
                     " --frames 5 --dump-at 5 --dump-dir " + d.path().string());
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string json = read_file(d.path() / "frame-5.json");
    const std::string view = "\"w\":" + std::to_string(c.view_w) + ",\"h\":" + std::to_string(c.view_h);
    EXPECT_NE(json.find(view), std::string::npos) << c.display << ": " << json.substr(0, 200);
    RgbaImage png;
    ASSERT_TRUE(load_png((d.path() / "frame-5.png").string(), png));
    // The picture is a fifth of the view in each direction, rounded down: 1706 gives 341.
    EXPECT_EQ(png.w, c.view_w / 5) << c.display;
    EXPECT_EQ(png.h, c.view_h / 5) << c.display;
  }
}

TEST_F(Cli, SameScenarioGivesTheSameDumpsByteForByte) {
  TempDir d;
  write_file(d.path() / "s.txt",
             "140 touch_down 270 700\n150 touch_move 300 700\n170 touch_up 300 700\n"
             "200 key_press up\n201 key_release up\n210 online 0\n220 clock_advance 3600\n");
  std::string out[2];
  // Each pass is a separate process with its own dump folder, so nothing held in memory can carry
  // over. The seed is fixed, and the dumps fall before, during and after the scripted input, the
  // loss of the network and the clock's jump.
  for (int i = 0; i < 2; ++i) {
    std::filesystem::path dir = d.path() / ("run" + std::to_string(i));
    GameRun r = run_game("--headless --display 1080x1920 --seed 42 --frames 260 --script " +
                     (d.path() / "s.txt").string() + " --dump-at 1,100,160,230,260 --dump-dir " +
                     dir.string());
    ASSERT_EQ(r.code, 0) << r.output;
    for (const char* f : {"frame-1", "frame-100", "frame-160", "frame-230", "frame-260"}) {
      out[i] += read_file(dir / (std::string(f) + ".json"));
      out[i] += read_file(dir / (std::string(f) + ".png"));
    }
  }
  // Missing dumps would read as two empty strings and compare equal, so the size is checked first.
  EXPECT_GT(out[0].size(), 1000u);
  EXPECT_EQ(out[0], out[1]);
}

// A run that is started and then left alone ends soon: the cat rises into the second row.
// The report names it once, and the runner stops there instead of running all the frames.
TEST_F(Cli, ReportsEachRunAndStopsAfterTheLastOneWanted) {
  TempDir d;
  write_file(d.path() / "s.txt", "300 touch_down 270 800\n302 touch_up 270 800\n");
  // This is merely an upper limit. A reported frame below it shows that the runner stopped because
  // of the finished run.
  constexpr long long kFrames = 20000;
  GameRun r = run_game("--headless --no-draw --frames " + std::to_string(kFrames) + " --script " +
                       (d.path() / "s.txt").string() + " --report-runs --stop-after-runs 1");
  ASSERT_EQ(r.code, 0) << r.output;
  long long run = 0, ended = 0, frame = 0;
  double score = -1;
  int stars = -1;
  // All five values must be read, which fixes the wording and order of the report line for the
  // scripts that parse it.
  ASSERT_EQ(std::sscanf(r.output.c_str(), "run %lld score %lf stars %d ended %lld frame %lld", &run,
                        &score, &stars, &ended, &frame),
            5)
      << r.output;
  EXPECT_EQ(run, 1);
  EXPECT_EQ(stars, 0);
  EXPECT_EQ(ended, 1);
  EXPECT_LT(frame, kFrames);
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  // Asking to stop after zero runs is refused as a bad argument, with the same exit code 2 as a
  // bad script.
  EXPECT_EQ(run_game("--headless --frames 10 --stop-after-runs 0").code, 2);
}

// The careless players of the stuck sweep, as scripts/stuck_sweep.sh runs them: a run the
// autopilot starts and then leaves to the random slider ends, and is not called stuck.
TEST_F(Cli, CarelessPlayersRunFromTheFlagsAndBadValuesAreRefused) {
  GameRun r = run_game("--headless --no-draw --frames 20000 --autopilot --autopilot-idle-at 0 --bot random "
                       "--stuck-after 30 --report-runs --stop-after-runs 1");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("ended 1"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("stuck"), std::string::npos) << r.output;
  struct Case {
    const char* flags;
    const char* message;
  };
  const Case cases[] = {
      {"--autopilot-idle-at 5", "--autopilot-idle-at wants --autopilot"},
      {"--autopilot --autopilot-idle-at -1", "--autopilot-idle-at wants --autopilot"},
      {"--bot lazy", "--bot wants random or one-row, not 'lazy'"},
      {"--stuck-after 0", "--stuck-after wants a whole number of seconds"},
  };
  for (const Case& c : cases) {
    GameRun bad = run_game(std::string("--headless --frames 10 ") + c.flags);
    EXPECT_EQ(bad.code, 2) << c.flags;
    EXPECT_NE(bad.output.find(c.message), std::string::npos) << bad.output;
  }
}

TEST_F(Cli, FreshInstallMapsAreInTheDump) {
  TempDir d;
  GameRun r = run_game("--headless --display 480x800 --frames 5 --dump-at 5 --dump-dir " + d.path().string());
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string json = read_file(d.path() / "frame-5.json");
  // These are pieces of raw JSON text, so they also fix the order of the keys and the way whole
  // numbers are written. The saved cat 102 is product 51, which is why "vok.cat.51" is 1 from the
  // start.
  for (const char* part : {"\"character_select\":102,\"high_score\":0,\"cat_coins\":20",
                           "\"achievementlogin\":1,\"ach_totalclimbs\":0",
                           "\"vok.cat.50\":0,\"vok.cat.51\":1", "\"purchaseMapR\":{\"vok.cat.1\":1,\"vok.cat.2\":0"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(json.find("\"ach_25\""), std::string::npos);
}

// The README's headless example, exactly as written, from a folder laid out like a fresh
// clone: its script exists and plays the climb the README tells of.
TEST_F(Cli, ReadmeHeadlessExampleRunsAsWritten) {
  const std::string readme = read_file(std::filesystem::path(MC_SOURCE_DIR) / "README.md");
  const size_t at = readme.find("build/meowclimb --headless");
  ASSERT_NE(at, std::string::npos) << "the README has no headless example";
  // The command runs from its first word to the fence that closes the code block.
  std::string command = readme.substr(at, readme.find("```", at) - at);
  // Each backslash at a line's end is replaced by a space together with its newline, until none is
  // left and the command stands on one line.
  for (size_t cont; (cont = command.find("\\\n")) != std::string::npos;) command.replace(cont, 2, " ");
  TempDir clone;
  std::filesystem::create_directory(clone.path() / "build");
  // Links give the command the relative paths it expects without copying anything, and its out
  // folder lands in the temporary folder instead of the source tree.
  std::filesystem::create_symlink(MC_GAME_BINARY, clone.path() / "build" / "meowclimb");
  std::filesystem::create_directory_symlink(std::filesystem::path(MC_SOURCE_DIR) / "docs",
                                            clone.path() / "docs");
  const auto r = testing::run_command("cd '" + clone.path().string() + "' && " + command);
  ASSERT_EQ(r.code, 0) << command << "\n" << r.output;
  for (const char* f : {"out/frame-250.png", "out/frame-250.json", "out/frame-400.png"})
    EXPECT_TRUE(std::filesystem::exists(clone.path() / f)) << f;
  const std::string last = read_file(clone.path() / "out/frame-400.json");
  EXPECT_NE(last.find("\"climb_count\":3"), std::string::npos) << last.substr(0, 400);
  EXPECT_NE(last.find("\"object\":\"score_display\""), std::string::npos) << "no game-over screen";
}

// A session recorded the way the window records it (display changes seen before a frame,
// input pushed, the recorder told, the frame run) replays with the header's command to the
// same dump, although the window was resized twice: once before the play room fitted the
// view, once in the run.
TEST_F(Cli, RecordedSessionWithResizesReplaysToTheSameDump) {
  struct Step {
    long long frame;
    int display_w = 0, display_h = 0;  // a resize when set
    InputEvent event{};
  };
  const Step steps[] = {
      {50, 1080, 2340},
      {300, 0, 0, {InputEvent::touch_down, 270.25, 1000}},
      {302, 0, 0, {InputEvent::touch_up, 270.25, 1000}},
      {330, 0, 0, {InputEvent::key_down, 0, 0, Key::up}},
      {331, 0, 0, {InputEvent::key_up, 0, 0, Key::up}},
      {340, 480, 800},
      {360, 0, 0, {InputEvent::touch_down, 100.33, 700}},
      {365, 0, 0, {InputEvent::touch_move, 212.57, 701.5}},
      {370, 0, 0, {InputEvent::touch_up, 212.57, 701.5}},
  };
  constexpr long long kLast = 420;
  // The window always offers the first-run lesson; the replay line must name it.
  for (const bool lesson : {false, true}) {
    SCOPED_TRACE(lesson ? "with the lesson" : "without the lesson");
    TempDir d;
    AppConfig config = testing::test_config(d.path() / "saves");
    std::filesystem::create_directory(config.save_dir);
    config.seed = 424242;
    config.clock_start = datetime_from_parts(2026, 3, 4, 5, 6, 7);
    config.lesson = lesson;
    std::ostringstream recording;
    std::string original;
    {
      HeadlessSession s(config, {});
      SessionRecorder recorder(recording, RecordingStart{config.display_w, config.display_h, config.seed,
                                                         *config.clock_start, false, false, lesson});
      s.on_present = [&](long long f) {
        if (f == kLast) original = s.state_json();
      };
      for (long long f = 1; f <= kLast; ++f) {
        std::vector<InputEvent> pushed;
        for (const Step& st : steps) {
          if (st.frame != f) continue;
          if (st.display_w > 0) {
            s.world().display_w = st.display_w;
            s.world().display_h = st.display_h;
          } else {
            s.world().input.push(st.event);
            pushed.push_back(st.event);
          }
        }
        recorder.before_frame(f, s.world().display_w, s.world().display_h, pushed);
        s.run_until(f);
      }
      recorder.finish(kLast);
    }
    ASSERT_FALSE(original.empty());
    // The resizes mattered: the view follows both, the second one mid-run.
    EXPECT_NE(original.find("\"w\":540,\"h\":900},\"display\""), std::string::npos)
        << original.substr(0, 200);
    EXPECT_NE(original.find("\"display\":{\"w\":480,\"h\":800}"), std::string::npos);
    EXPECT_EQ(original.find("\"object\":\"lesson\"") != std::string::npos, lesson);

    const std::string text = recording.str();
    write_file(d.path() / "game.txt", text);
    const std::string marker = "# meowclimb ";
    const size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos) << text;
    std::string replay = text.substr(at + marker.size(), text.find('\n', at) - at - marker.size());
    replay.replace(replay.find("THIS_FILE"), 9, (d.path() / "game.txt").string());
    replay.replace(replay.find("--frames N"), 10, "--frames " + std::to_string(kLast));
    GameRun r = run_game(replay + " --dump-at " + std::to_string(kLast) + " --dump-dir " +
                         (d.path() / "out").string());
    ASSERT_EQ(r.code, 0) << replay << "\n" << r.output;
    EXPECT_EQ(read_file(d.path() / "out" / ("frame-" + std::to_string(kLast) + ".json")), original)
        << text;
  }
}


// A flag given an empty value is refused like any other malformed one: "--seed ''" must not
// run on the default seed as if no seed had been named.
TEST_F(Cli, EmptyFlagValuesAreRefused) {
  for (const char* flag : {"--seed", "--clock", "--save-dir", "--script", "--frames", "--dump-at", "--record"}) {
    GameRun r = run_game(std::string("--headless --frames 2 ") + flag + " ''");
    EXPECT_EQ(r.code, 2) << flag << ": " << r.output;
    EXPECT_NE(r.output.find(std::string(flag) + " needs a value"), std::string::npos) << r.output;
  }
}

// Every file of a folder with its bytes, to see that nothing in it changed.
std::map<std::string, std::string> folder_files(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) out[std::filesystem::relative(e.path(), dir).string()] = read_file(e.path());
  return out;
}

// A recording copies the saves it starts from beside it; it never empties or deletes a folder
// to do so, and refuses where the copy would land on the folder being played from.
TEST_F(Cli, RecordingNeverDestroysTheSaves) {
  struct Case {
    const char* what;
    const char* save_dir;   // under the test's folder
    const char* recording;  // likewise; the copy is this + ".saves"
    bool copied;
    const char* refusal;    // part of the reason when refused
  };
  const Case cases[] = {
      {"a fresh name", "play", "game.txt", true, ""},
      {"from a recording's own saves", "game.txt.saves", "game.txt", false, "would overwrite the save folder"},
      {"the same folder spelt another way", "game.txt.saves/", "./game.txt", false, "would overwrite the save folder"},
      {"the copy inside the save folder", "play", "play/game.txt", false, "would overwrite the save folder"},
      {"the save folder inside the copy", "game.txt.saves/inner", "game.txt", false, "would overwrite the save folder"},
      {"an earlier copy holding files", "play", "old.txt", false, "already exists and holds files"},
  };
  for (const Case& c : cases) {
    TempDir d;
    const auto at = [&](const char* rel) { return d.path() / rel; };
    std::filesystem::create_directories(at(c.save_dir));
    write_file(at(c.save_dir) / "data_save.json", "the player's coins");
    write_file(at(c.save_dir) / "data_save.json.bak", "the player's coins");
    std::filesystem::create_directories(at("old.txt.saves"));
    write_file(at("old.txt.saves") / "data_save.json", "an earlier recording's start");
    const auto saves_before = folder_files(at(c.save_dir));
    const auto old_before = folder_files(at("old.txt.saves"));

    const std::string problem =
        copy_saves_for_recording(at(c.save_dir), at(c.recording).string() + ".saves", at(c.recording));
    EXPECT_EQ(problem.empty(), c.copied) << c.what << ": " << problem;
    EXPECT_NE(problem.find(c.refusal), std::string::npos) << c.what << ": " << problem;
    EXPECT_EQ(folder_files(at(c.save_dir)), saves_before) << c.what;
    EXPECT_EQ(folder_files(at("old.txt.saves")), old_before) << c.what;
    if (c.copied) {
      EXPECT_EQ(folder_files(at(c.recording).string() + ".saves"), saves_before) << c.what;
    }
  }

  // From outside: the window refuses before it opens (the dummy driver and the time limit
  // only keep a faulty build from opening a window or hanging the suite).
  TempDir d;
  std::filesystem::create_directories(d.path() / "game.txt.saves");
  write_file(d.path() / "game.txt.saves" / "data_save.json", "the player's coins");
  write_file(d.path() / "game.txt", "the recording");
  GameRun r = testing::run_command("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 " +
                                   std::string(MC_GAME_BINARY) + " --record " + (d.path() / "game.txt").string() +
                                   " --save-dir " + (d.path() / "game.txt.saves").string());
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("would overwrite the save folder being played from"), std::string::npos) << r.output;
  EXPECT_EQ(read_file(d.path() / "game.txt.saves" / "data_save.json"), "the player's coins");
  EXPECT_EQ(read_file(d.path() / "game.txt"), "the recording");
}

}  // namespace
}  // namespace mc
