// The floors of src/: a file includes headers of its own floor and the floors below, never
// above, and no two folders include each other. What does today is listed below with its
// reason; a new upward include or a new pair of folders tied both ways fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace mc {
namespace {

// Bottom to top, as docs/ARCHITECTURE.md draws them.
enum Floor { kPlatform, kBasics, kCore, kUi, kFamilies, kApp };

// The part of the game's core that every family may include; the rest of game/ is the app.
const std::set<std::string> kCoreFiles = {"game/game.h", "game/game.cpp", "game/kinds.h"};
const std::map<std::string, Floor> kFolderFloors = {
    {"platform", kPlatform}, {"text", kBasics},  {"save", kBasics},    {"ui", kUi},
    {"boot", kFamilies},     {"cats", kFamilies}, {"course", kFamilies}, {"economy", kFamilies},
    {"menus", kFamilies},    {"results", kFamilies}, {"run", kFamilies}, {"services", kFamilies},
};

struct Unit {
  std::string name;  // the folder, or "core" / "app" for the two halves of game/
  Floor floor;
};

// Where a path under src/ stands. The page's composition root and its watch page live in
// platform/web/ but are app files (they wire the game, the autopilot, the headless runner
// and the run replays together).
const std::set<std::string> kAppFilesInPlatform = {"platform/web/web_main.cpp", "platform/web/web_watch.cpp"};
Unit unit_of(const std::string& path) {
  if (kCoreFiles.count(path)) return {"core", kCore};
  if (kAppFilesInPlatform.count(path)) return {"app", kApp};
  const size_t slash = path.find('/');
  if (slash == std::string::npos) return {"app", kApp};  // main.cpp
  const std::string folder = path.substr(0, slash);
  if (folder == "game") return {"app", kApp};
  const auto it = kFolderFloors.find(folder);
  return {folder, it == kFolderFloors.end() ? kFamilies : it->second};
}

struct Allowed {
  const char* from;
  const char* to;
  const char* reason;
};

// Includes that run up a floor today.
constexpr Allowed kUpwardIncludes[] = {
    {"game/game.h", "cats/catalogue.h", "the shared state holds the cat catalogue; it moves down "
                                        "when game/ is split into a core and the app"},
    {"run/starting_layout.cpp", "game/app.h", "only for the play room's width, which belongs in the core"},
};

// Folders that include each other today (names in order).
constexpr Allowed kMutualFolders[] = {
    {"app", "run", "run/starting_layout.cpp's upward include above"},
    {"boot", "economy", "the boot starts the store; economy screens leave through the curtains"},
    {"boot", "run", "the maker logo sets up the run's view; the run controller uses the curtains"},
    {"cats", "core", "game/game.h's upward include above"},
    {"cats", "economy", "cat select opens the lucky-cat panel; the cat box shows cat cards"},
    {"course", "economy", "coins taken pay through coins.h; flying coins start at a cat coin"},
    {"course", "run", "the generator calls the stretches, which read its row request and the cat"},
    {"economy", "results", "the cat box and the purchase unlock achievements (results/achievements.h)"},
    {"economy", "run", "the coin count lives on the run controller, which shows it"},
    {"economy", "services", "the cat box and the purchase share; a rewarded ad pays coins"},
    {"results", "run", "the run ends into the game-over screen, which draws the run's HUD score"},
    {"results", "services", "the game-over screen shares; an ad's end hands back to it"},
};

struct Include {
  std::string from, to;
};

std::vector<Include> includes_of_src() {
  std::vector<Include> found;
  const std::filesystem::path src = std::filesystem::path(MC_SOURCE_DIR) / "src";
  const std::regex pattern(R"re(#include "([\w/]+\.h)")re");
  for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(e.path());
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    const std::string from = std::filesystem::relative(e.path(), src).generic_string();
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
      found.push_back({from, (*it)[1].str()});
    }
  }
  return found;
}

template <size_t N>
bool listed(const Allowed (&list)[N], const std::string& a, const std::string& b) {
  for (const Allowed& x : list) {
    if (a == x.from && b == x.to) return true;
  }
  return false;
}

TEST(Floors, NoIncludeRunsUpAFloor) {
  const std::vector<Include> includes = includes_of_src();
  ASSERT_GT(includes.size(), 100u) << "the scan found the sources";
  std::set<std::pair<std::string, std::string>> seen;
  for (const Include& i : includes) {
    if (unit_of(i.to).floor <= unit_of(i.from).floor) continue;
    seen.insert({i.from, i.to});
    EXPECT_TRUE(listed(kUpwardIncludes, i.from, i.to))
        << i.from << " includes " << i.to << ", a floor above it: call down through an interface or a hook";
  }
  for (const Allowed& a : kUpwardIncludes) {
    EXPECT_TRUE(seen.count({a.from, a.to})) << a.from << " no longer includes " << a.to << ": strike it from the list";
  }
}

TEST(Floors, NoTwoFoldersIncludeEachOther) {
  std::map<std::string, std::set<std::string>> arrows;
  for (const Include& i : includes_of_src()) {
    const std::string a = unit_of(i.from).name, b = unit_of(i.to).name;
    if (a != b) arrows[a].insert(b);
  }
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& [a, targets] : arrows) {
    for (const std::string& b : targets) {
      if (a > b || !arrows[b].count(a)) continue;
      seen.insert({a, b});
      EXPECT_TRUE(listed(kMutualFolders, a, b)) << a << " and " << b << " include each other";
    }
  }
  for (const Allowed& m : kMutualFolders) {
    EXPECT_TRUE(seen.count({m.from, m.to})) << m.from << " and " << m.to << " are untied now: strike them from the list";
  }
}

}  // namespace
}  // namespace mc
