// The scenario command that stands in for a service's answer: `event SOURCE KEY=VALUE...`.
#include <gtest/gtest.h>

#include "platform/scenario.h"
#include "test_support.h"

namespace mc {
namespace {

TEST(ScenarioEvent, ParsesNumbersAndTexts) {
  const ScenarioParse p = parse_scenario("7 event share completed=1 activity=4.5 activity_name=Mail\n");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 1u);
  const ScenarioCommand& c = p.commands[0];
  EXPECT_EQ(c.frame, 7);
  EXPECT_EQ(c.type, ScenarioCommand::async_event);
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
