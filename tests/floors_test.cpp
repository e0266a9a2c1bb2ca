// The floors of src/: a file includes headers of its own floor and the floors below, never
// above, and no two folders include each other. The folders still tied both ways are listed
// below with their reasons; an upward include or a new pair tied both ways fails here, and a
// listed pair that has come untied must be struck.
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

#include "source_scan.h"

namespace mc {
namespace {

// Bottom to top, as docs/ARCHITECTURE.md draws them.
enum Floor { kPlatform, kBasics, kCore, kUi, kFamilies, kApp };

const std::map<std::string, Floor> kFolderFloors = {
    {"platform", kPlatform}, {"text", kBasics},      {"save", kBasics},      {"core", kCore},
    {"ui", kUi},             {"boot", kFamilies},    {"cats", kFamilies},    {"course", kFamilies},
    {"economy", kFamilies},  {"menus", kFamilies},   {"results", kFamilies}, {"run", kFamilies},
    {"services", kFamilies}, {"app", kApp},
};

struct Unit {
  std::string name;  // the folder under src/ (main.cpp stands with the app)
  Floor floor;
};

// Where a path under src/ stands. A folder the table does not know fails the test that
// checks the table, so a new folder gets its floor when it is made.
Unit unit_of(const std::string& path) {
  const size_t slash = path.find('/');
  if (slash == std::string::npos) return {"app", kApp};  // main.cpp
  const std::string folder = path.substr(0, slash);
  const auto it = kFolderFloors.find(folder);
  return {folder, it == kFolderFloors.end() ? kFamilies : it->second};
}

struct Allowed {
  const char* from;
  const char* to;
  const char* reason;
};

// Folders that include each other today (names in order), each with what ties them.
constexpr Allowed kMutualFolders[] = {
    {"cats", "economy", "cat select opens the lucky-cat panel; the cat box shows cat cards"},
    {"course", "economy", "coins taken pay through coins.h; flying coins start at a cat coin"},
    {"course", "run", "the generator calls the stretches, which read its row request and the cat"},
    {"economy", "results", "the cat box and the purchase unlock achievements (results/achievements.h)"},
    {"economy", "run", "the coin count lives on the run controller, which shows it"},
    {"economy", "services", "the cat box and the purchase share; a rewarded ad pays coins"},
};

struct Include {
  std::string from, to;
};

std::vector<Include> includes_of_src() {
  std::vector<Include> found;
  for (const mc::testing::SourceMatch& m : mc::testing::scan_sources(std::regex(R"re(#include "([\w/]+\.h)")re")))
    found.push_back({m.path, m.text});
  return found;
}

bool listed(const std::string& a, const std::string& b) {
  for (const Allowed& x : kMutualFolders) {
    if (a == x.from && b == x.to) return true;
  }
  return false;
}

TEST(Floors, NoIncludeRunsUpAFloor) {
  const std::vector<Include> includes = includes_of_src();
  ASSERT_GT(includes.size(), 100u) << "the scan found the sources";
  for (const Include& i : includes) {
    EXPECT_LE(unit_of(i.to).floor, unit_of(i.from).floor)
        << i.from << " includes " << i.to << ", a floor above it: call down through an interface or a hook";
  }
}

TEST(Floors, EveryFolderHasItsFloor) {
  std::set<std::string> folders;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MC_SOURCE_DIR) / "src")) {
    if (e.is_directory()) folders.insert(e.path().filename().string());
  }
  for (const std::string& f : folders) EXPECT_TRUE(kFolderFloors.count(f)) << "src/" << f << " has no floor in kFolderFloors";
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
      EXPECT_TRUE(listed(a, b)) << a << " and " << b << " include each other";
    }
  }
  for (const Allowed& m : kMutualFolders) {
    EXPECT_TRUE(seen.count({m.from, m.to})) << m.from << " and " << m.to << " are untied now: strike them from the list";
  }
}

}  // namespace
}  // namespace mc
