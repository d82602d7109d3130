/*
 * Checks parse_command_line on its own, without starting a receiver. A good command line returns
 * true and fills CommandOptions; a bad one returns false and sets a message, which is compared
 * word for word.
 */
#include <gtest/gtest.h>

#include "command_line.h"

namespace {

using rcvemu::CommandOptions;
using rcvemu::parse_command_line;

TEST(CommandLine, OptionsAreTaken) {
  CommandOptions options;
  std::string error;
  ASSERT_TRUE(parse_command_line({"--disk", "d", "--boot", "timer", "--ticks", "500", "--channel-service",
                                  "http://127.0.0.1:9001", "--keys", "k.txt"},
                                 options, error))
      << error;
  EXPECT_EQ(options.disk, "d");
  EXPECT_EQ(options.boot, rcvemu::BootReason::timer);
  EXPECT_EQ(options.ticks, 500u);
  EXPECT_EQ(options.channelService, "http://127.0.0.1:9001");
  EXPECT_EQ(options.keys, "k.txt");
}

TEST(CommandLine, BadArgumentsGiveAClearMessage) {
  // Every case holds one mistake, so its message can only come from that. "12x" must be refused as
  // a whole and not read as 12, and 360001 shows that a well-formed number can still be too large.
  // Rewording a message in the parser means changing it here too.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--disk", "d", "--boot", "later"}, "bad value \"later\" for --boot"},
      {{"--disk", "d", "--ticks", "12x"}, "bad value \"12x\" for --ticks"},
      {{"--disk", "d", "--pace", "0"}, "bad value \"0\" for --pace"},
      {{"--disk"}, "--disk needs a value"},
      {{"--disk", "d", "--fast"}, "unknown argument \"--fast\""},
      {{"--boot", "user"}, "--disk DIR (or --make-disk DIR) is required"},
      {{"--disk", "d", "--channel-service", "127.0.0.1:80"}, "bad value \"127.0.0.1:80\" for --channel-service"},
      {{"--disk", "d", "--ticks", "360001"}, "bad value \"360001\" for --ticks"},
  };
  for (const auto& c : cases) {
    CommandOptions options;
    std::string error;
    EXPECT_FALSE(parse_command_line(c.arguments, options, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(CommandLine, HelpAndVersionNeedNoDisk) {
  // Each flag is given alone and must be accepted, although "--boot user" without a disk is an
  // error in the test above.
  for (const char* flag : {"--help", "--version"}) {
    CommandOptions options;
    std::string error;
    EXPECT_TRUE(parse_command_line({flag}, options, error)) << flag << ": " << error;
  }
}

}  // namespace
