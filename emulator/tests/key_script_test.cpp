/*
 * Feeds short scripts to parse_key_script and checks the steps or the error that come back. A good
 * script gives its steps in file order, each with an absolute tick and either a key code or a
 * state pair. A bad one gives no steps, only a message with the line number and the problem.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "key_script.h"

namespace {

using rcvemu::parse_key_script;
using Kind = rcvemu::ScriptStep::Kind;

TEST(KeyScript, AbsoluteRelativeNamedAndStateSteps) {
  std::istringstream in(
      "# a walk\n"
      "3100 OK\n"
      "+20 65554   # the cursor up, by number\n"
      "\n"
      "+0 TEN_DOWN\n"
      "4000 state 5 32\n"
      "+5 RESET\r\n");
  std::string error;
  const auto steps = parse_key_script(in, error);
  ASSERT_TRUE(steps) << error;
  // The comment line and the blank line give no step, but the blank line doesn't break the chain
  // of relative ticks: 3100, then +20 and +0 both give 3120.
  ASSERT_EQ(steps->size(), 5u);
  EXPECT_EQ((*steps)[0].tick, 3100u);
  EXPECT_EQ((*steps)[0].key, 65566u);
  EXPECT_EQ((*steps)[1].tick, 3120u);
  EXPECT_EQ((*steps)[1].key, 65554u);
  EXPECT_EQ((*steps)[2].tick, 3120u);
  EXPECT_EQ((*steps)[2].key, 65557u);
  EXPECT_EQ((*steps)[3].kind, Kind::state);
  EXPECT_EQ((*steps)[3].state, 5u);
  EXPECT_EQ((*steps)[3].subState, 32u);
  EXPECT_EQ((*steps)[4].tick, 4005u);
  EXPECT_EQ((*steps)[4].key, 65574u);
}

TEST(KeyScript, BadLinesNameTheirLineAndProblem) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"100 OK\nabc OK\n", "line 2: bad tick \"abc\""},
      {"100 PLAY\n", "line 1: unknown key \"PLAY\""},
      {"100\n", "line 1: missing key"},
      {"200 OK\n100 OK\n", "line 2: tick 100 comes before the previous step"},
      {"100 state 5\n", "line 1: \"state\" needs two numbers"},
      {"100 OK EXIT\n", "line 1: unexpected \"EXIT\""},
      {"+x OK\n", "line 1: bad tick \"+x\""},
      {"-5 OK\n", "line 1: bad tick \"-5\""},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.script);
    std::string error;
    EXPECT_FALSE(parse_key_script(in, error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
