// The kind registry: every class's kind is registered once, lookups by name resolve only
// registered names, and every name the game's code looks up is registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "source_scan.h"
#include "core/kinds.h"
#include "results/score_display.h"
#include "run/player.h"

namespace mc {
namespace {

// Every match of `pattern`'s first group in the game's sources, by file name.
struct SourceHit {
  std::string file, text;
};
std::vector<SourceHit> scan_sources(const std::regex& pattern) {
  std::vector<SourceHit> hits;
  for (const mc::testing::SourceMatch& m : mc::testing::scan_sources(pattern))
    hits.push_back({std::filesystem::path(m.path).filename().string(), m.text});
  return hits;
}

TEST(KindRegistry, ResolvesRegisteredNamesOnly) {
  // Kinds are compared by the address of the class's kName, so an equal string stored elsewhere
  // would not pass.
  EXPECT_EQ(kind_named("score_display"), &score_display::kName);
  EXPECT_EQ(kind_named("player"), &player::kName);
  EXPECT_EQ(kind_named("no_such_kind"), nullptr);
  EXPECT_EQ(kind_named(""), nullptr);
  EXPECT_EQ(kind_named("Player"), nullptr);  // names are exact
}

TEST(KindRegistry, EveryClassOfTheGameIsRegistered) {
  const std::vector<SourceHit> classes = scan_sources(std::regex(R"(kName\s*=\s*"(\w+)\")"));
  ASSERT_GT(classes.size(), 40u) << "the scan found the kinds";
  for (const SourceHit& c : classes) {
    EXPECT_NE(kind_named(c.text), nullptr) << c.text << " (" << c.file << ") is not registered in app/kinds.cpp";
  }
}

TEST(KindRegistry, EveryNameLookedUpIsRegistered) {
  // Only literal arguments match; a name passed in a variable goes unseen. The star also catches
  // an empty literal, which then fails below because it resolves to null.
  const std::vector<SourceHit> lookups = scan_sources(std::regex(R"re(kind_named\("(\w*)"\))re"));
  EXPECT_FALSE(lookups.empty()) << "the scan found the lookups";
  for (const SourceHit& l : lookups) {
    EXPECT_NE(kind_named(l.text), nullptr) << l.file << " looks up the unregistered kind " << l.text;
  }
  // Instances are found by class or through the registry, never by comparing names.
  const std::vector<SourceHit> by_name = scan_sources(std::regex(R"((object_name\(\)\s*[!=]=[^;\n]*))"));
  // Any hit is a failure, and finding none is the passing case, so this scan has no minimum.
  for (const SourceHit& h : by_name) ADD_FAILURE() << h.file << " compares names: " << h.text;
}

TEST(KindRegistry, ExistsOnlyForSwitchedOnInstancesOfTheKind) {
  World w;
  EXPECT_FALSE(exists_kind(w, nullptr));
  EXPECT_FALSE(exists_kind(w, kind_named("gift")));
  scoredisplayexists* marker = w.create<scoredisplayexists>(0, 0);
  EXPECT_TRUE(exists_kind(w, kind_named("scoredisplayexists")));
  EXPECT_FALSE(exists_kind(w, kind_named("score_display")));
  // The marker is switched off, not destroyed, so the next check shows that a standing but
  // inactive instance does not count.
  w.set_active(*marker, false);
  EXPECT_FALSE(exists_kind(w, kind_named("scoredisplayexists")));
}

}  // namespace
}  // namespace mc
