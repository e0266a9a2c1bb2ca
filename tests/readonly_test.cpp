// The game writes only into its save folder: run from a read-only working folder with a
// read-only copy of the assets (and a home of its own), headless and in a window on SDL's
// dummy drivers, it leaves every other folder as it found it. (As root the read-only bits
// do not stop a write, but the check that no file appears outside the save folder holds
// either way.)
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "test_support.h"

namespace mc {
namespace {

namespace fs = std::filesystem;

constexpr auto kReadOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr auto kReadOnlyDir = kReadOnlyFile | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

std::set<std::string> files_under(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) out.insert(fs::relative(e.path(), root).string());
  return out;
}

void set_tree(const fs::path& root, fs::perms dirs, fs::perms files) {
  for (const auto& e : fs::recursive_directory_iterator(root))
    fs::permissions(e.path(), e.is_directory() ? dirs : files);
  fs::permissions(root, dirs);
}

// A read-only install (the assets), a read-only working folder, an empty home and the save
// folder, all in one temporary folder.
struct ReadOnlyInstall {
  ReadOnlyInstall() {
    fs::copy(MC_ASSETS_DIR, assets(), fs::copy_options::recursive);
    fs::create_directory(cwd());
    fs::create_directory(home());
    fs::create_directory(save());
    assets_before = files_under(assets());
    set_tree(assets(), kReadOnlyDir, kReadOnlyFile);
    fs::permissions(cwd(), kReadOnlyDir);
  }
  ~ReadOnlyInstall() {
    set_tree(assets(), fs::perms::owner_all, fs::perms::owner_all);
    fs::permissions(cwd(), fs::perms::owner_all);
  }
  fs::path assets() const { return dir.path() / "assets"; }
  fs::path cwd() const { return dir.path() / "cwd"; }
  fs::path home() const { return dir.path() / "home"; }
  fs::path save() const { return dir.path() / "save"; }
  testing::CommandRun run(const std::string& env, const std::string& args) const {
    return testing::run_command("cd '" + cwd().string() + "' && HOME='" + home().string() +
                                "' XDG_DATA_HOME='" + home().string() + "' " + env + " '" +
                                std::string(MC_GAME_BINARY) + "' --assets '" + assets().string() +
                                "' --save-dir '" + save().string() + "' " + args);
  }
  // Only the save folder gained files.
  void expect_untouched(const std::string& what) const {
    EXPECT_EQ(files_under(assets()), assets_before) << what;
    EXPECT_TRUE(files_under(cwd()).empty()) << what;
    EXPECT_TRUE(files_under(home()).empty()) << what;
    const std::set<std::string> top = {"assets", "cwd", "home", "save"};
    std::set<std::string> seen;
    for (const auto& e : fs::directory_iterator(dir.path())) seen.insert(e.path().filename().string());
    EXPECT_EQ(seen, top) << what;
    EXPECT_TRUE(fs::exists(save() / "data_save.json")) << what << ": the saves went into the save folder";
  }

  testing::TempDir dir;
  std::set<std::string> assets_before;
};

TEST(ReadOnlyInstall, HeadlessWritesOnlyIntoTheSaveFolder) {
  if (std::string(MC_GAME_BINARY).empty()) GTEST_SKIP() << "built without the game binary";
  ReadOnlyInstall t;
  // Runs that end in game overs, a gift and a share would write pictures: all into save/.
  const auto r = t.run("", "--headless --frames 20000 --autopilot --autopilot-give-up 20 --stop-after-runs 2");
  EXPECT_EQ(r.code, 0) << r.output;
  t.expect_untouched("headless");
}

TEST(ReadOnlyInstall, TheWindowWritesOnlyIntoTheSaveFolder) {
  if (std::string(MC_GAME_BINARY).empty()) GTEST_SKIP() << "built without the game binary";
  ReadOnlyInstall t;
  // The window plays until stopped: a few seconds on the dummy drivers, then SIGTERM.
  const auto r = t.run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s TERM 4", "--autopilot");
  if (r.output.find("SDL") != std::string::npos && r.code != 124 && r.code != 0)
    GTEST_SKIP() << "no SDL dummy driver here: " << r.output;
  EXPECT_TRUE(r.code == 124 || r.code == 0) << r.code << " " << r.output;
  t.expect_untouched("window");
}

}  // namespace
}  // namespace mc
