// The asset generator as a maintainer runs it by hand: its help, its errors, and contact
// sheets that leave the game's assets alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace mc {
namespace {

namespace fs = std::filesystem;
using testing::run_command;
using testing::TempDir;

testing::CommandRun assetgen(const std::string& args) {
  return run_command(std::string(MC_ASSETGEN_BINARY) + " " + args);
}

TEST(AssetgenCli, HelpAndBadArgumentsAnswerClearly) {
  struct Case {
    std::string args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"--help", 0, "usage: assetgen"},
      {"-h", 0, "--contact-sheet DIR"},
      {"--frobnicate", 2, "assetgen: unknown flag '--frobnicate'"},
      {"--contact-sheet", 2, "assetgen: --contact-sheet needs a folder"},
      {"a b c", 2, "assetgen: too many folders ('c')"},
      {"/no/such/folder", 1, "assetgen: '/no/such/folder' is not a source folder (it needs palette.txt)"},
  };
  for (const Case& c : cases) {
    const auto r = assetgen(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

// Tests and the game read build/assets while the sheets are drawn: they must not be
// rewritten under them.
TEST(AssetgenCli, ContactSheetsWriteOnlyTheirFolder) {
  const fs::path manifest = fs::path(MC_ASSETS_DIR) / "sprites.txt";
  ASSERT_TRUE(fs::exists(manifest));
  const auto before = fs::last_write_time(manifest);
  TempDir d;
  const fs::path sheets = d.path() / "sheets";
  const auto r = assetgen("--contact-sheet " + sheets.string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(fs::last_write_time(manifest), before);
  int pngs = 0, others = 0;
  for (const auto& e : fs::directory_iterator(sheets)) (e.path().extension() == ".png" ? pngs : others)++;
  EXPECT_EQ(others, 0);
  EXPECT_TRUE(fs::exists(sheets / "mock_play_grass.png"));
  EXPECT_GT(pngs, 5);
  // Only the sheets folder was made beside the scratch folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(d.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace mc
