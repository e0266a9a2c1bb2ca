// The scenario commands: the table and the scripts' guide agree, and the command that
// stands in for a service's answer (`event SOURCE KEY=VALUE...`).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/scenario.h"
#include "test_support.h"

namespace mc {
namespace {

// The command table of docs/SCENARIOS.md's "Scripts" section, line by line.
std::vector<std::string> documented_command_lines() {
  const std::string doc = testing::file_bytes(std::filesystem::path(MC_SOURCE_DIR) / "docs" / "SCENARIOS.md");
  const size_t scripts = doc.find("## Scripts");
  const size_t table = doc.find("| Command | Meaning |", scripts);
  std::vector<std::string> lines;
  if (scripts == std::string::npos || table == std::string::npos) return lines;
  size_t at = doc.find('\n', doc.find('\n', table) + 1) + 1;  // past the header and its rule
  while (at < doc.size() && doc.compare(at, 3, "| `") == 0) {
    const size_t end = doc.find('\n', at);
    lines.push_back(doc.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(ScenarioCommands, TheGuideShowsEveryRowOfTheTableInItsOrder) {
  std::vector<std::string> rows;
  for (const ScenarioCommandRow& r : scenario_commands())
    rows.push_back("| `" + std::string(r.usage) + "` | " + std::string(r.meaning) + " |");
  EXPECT_EQ(documented_command_lines(), rows);
}

// A row whose name another row has already is never reached; a usage that names another
// command misleads the reader of the guide.
TEST(ScenarioCommands, NamesAreUniqueAndEachUsageStartsWithItsName) {
  std::set<std::string_view> names;
  for (const ScenarioCommandRow& r : scenario_commands()) {
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    EXPECT_EQ(r.usage.substr(0, r.name.size()), r.name);
  }
}

TEST(ScenarioEvent, ParsesNumbersAndTexts) {
  const ScenarioParse p = parse_scenario("7 event share completed=1 activity=4.5 activity_name=Mail\n");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 1u);
  const ScenarioCommand& c = p.commands[0];
  EXPECT_EQ(c.frame, 7);
  EXPECT_EQ(c.name(), "event");
  EXPECT_EQ(c.async.source, "share");
  EXPECT_EQ(c.async.data.number("completed"), 1);
  EXPECT_EQ(c.async.data.number("activity"), 4.5);
  const Value* name = c.async.data.find("activity_name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::get<std::string>(*name), "Mail");
}

TEST(ScenarioEvent, RejectsMalformedLines) {
  EXPECT_EQ(testing::unrefused_lines({
      {"3 event\n", "script:1: event takes a source and KEY=VALUE pairs"},
      {"3 event share completed\n", "script:1: event: 'completed' is not KEY=VALUE"},
      {"3 event share =1\n", "script:1: event: '=1' is not KEY=VALUE"},
  }), "");
}

}  // namespace
}  // namespace mc
