// The scenario runner as outside checks use it: the binary, its flags, its dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/png_io.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::TempDir;

struct GameRun {
  int code;
  std::string output;
};

GameRun run_game(const std::string& args) {
  std::string cmd = std::string(MC_GAME_BINARY) + " " + args + " 2>&1";
  GameRun r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(MC_GAME_BINARY).empty()) GTEST_SKIP() << "built without the game binary";
  }
};

TEST_F(Cli, BadScriptLineStopsTheRunBeforeItStarts) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"1 touch_down 10 20\n# fine\n\n3 touch_down 10\n", "script:4: touch_down takes 2 arguments"},
      {"0 online 1\n", "script:1: the frame must be a whole number from 1"},
      {"5 key_press escape\n", "script:1: unknown key 'escape'"},
      {"5 online yes\n", "script:1: online takes 0 or 1"},
      {"2 teleport\n", "script:1: unknown command 'teleport'"},
  };
  for (const Case& c : cases) {
    TempDir d;
    write_file(d.path() / "s.txt", c.script);
    GameRun r = run_game("--headless --frames 3 --script " + (d.path() / "s.txt").string() +
                     " --dump-at 1 --dump-dir " + d.path().string());
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(d.path() / "frame-1.json"));
  }
}

TEST_F(Cli, DumpsFollowTheDisplaySize) {
  struct Case {
    const char* display;
    int view_w, view_h;
  };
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
  EXPECT_GT(out[0].size(), 1000u);
  EXPECT_EQ(out[0], out[1]);
}

// A run that is started and then left alone ends soon: the cat rises into the second row.
// The report names it once, and the runner stops there instead of running all the frames.
TEST_F(Cli, ReportsEachRunAndStopsAfterTheLastOneWanted) {
  TempDir d;
  write_file(d.path() / "s.txt", "300 touch_down 270 800\n302 touch_up 270 800\n");
  constexpr long long kFrames = 20000;
  GameRun r = run_game("--headless --no-draw --frames " + std::to_string(kFrames) + " --script " +
                       (d.path() / "s.txt").string() + " --report-runs --stop-after-runs 1");
  ASSERT_EQ(r.code, 0) << r.output;
  long long run = 0, ended = 0, frame = 0;
  double score = -1;
  int stars = -1;
  ASSERT_EQ(std::sscanf(r.output.c_str(), "run %lld score %lf stars %d ended %lld frame %lld", &run,
                        &score, &stars, &ended, &frame),
            5)
      << r.output;
  EXPECT_EQ(run, 1);
  EXPECT_EQ(stars, 0);
  EXPECT_EQ(ended, 1);
  EXPECT_LT(frame, kFrames);
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_EQ(run_game("--headless --frames 10 --stop-after-runs 0").code, 2);
}

TEST_F(Cli, FreshInstallMapsAreInTheDump) {
  TempDir d;
  GameRun r = run_game("--headless --display 480x800 --frames 5 --dump-at 5 --dump-dir " + d.path().string());
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string json = read_file(d.path() / "frame-5.json");
  for (const char* part : {"\"character_select\":102,\"high_score\":0,\"cat_coins\":20",
                           "\"achievementlogin\":1,\"ach_totalclimbs\":0",
                           "\"vok.cat.50\":0,\"vok.cat.51\":1", "\"purchaseMapR\":{\"vok.cat.1\":1,\"vok.cat.2\":0"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(json.find("\"ach_25\""), std::string::npos);
}

}  // namespace
}  // namespace mc
