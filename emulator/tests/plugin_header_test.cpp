// The loader's check of the header a plug-in exports before anything of it runs.

#include <gtest/gtest.h>

#include "receiver.h"
#include "scratch_disk.h"

namespace {

// Holds copies, since the receiver is gone by the time a test looks at them.
struct Loaded {
  bool started;
  std::string console;
  rcvemu::StopReason reason;
};

// Runs one start on a disk of its own. The disk is declared first and so outlives the receiver
// that uses it, and the result is built before either is destroyed.
Loaded load(const char* sharedObject) {
  rcvemu::testing::ScratchFolder disk;
  EXPECT_EQ(rcvemu::make_default_disk(disk.path(), {.wget = false, .firmwareFile = false}), "");
  rcvemu::Receiver receiver(rcvemu::ReceiverConfig{.disk = disk.path()});
  const bool started = receiver.start_plugin(sharedObject);
  return {started, receiver.console(), receiver.stop_reason()};
}

TEST(PluginHeader, AWrongMagicIsRefusedBeforeAnyOfThePluginRuns) {
  const Loaded bad = load(RCVEMU_BAD_HEADER_PATH);
  EXPECT_FALSE(bad.started);
  EXPECT_EQ(bad.reason, rcvemu::StopReason::load_failed);
  const char* refusal = "is not a plug-in: its header's magic is not \"RCVAPP\"; not started\n";
  EXPECT_NE(bad.console.find(refusal), std::string::npos) << bad.console;
  // The refusal alone would not prove that nothing ran, so this other text must be absent as well.
  EXPECT_EQ(bad.console.find("bad header:"), std::string::npos) << bad.console;
}

// Missing parts are only noted, unlike a wrong magic, which stops the start.
TEST(PluginHeader, AMissingHeaderOrNameIsNotedAndThePluginStarts) {
  const Loaded probe = load(RCVEMU_PROBE_PATH);
  EXPECT_TRUE(probe.started) << probe.console;
  EXPECT_NE(probe.console.find("has no plug-in header (RCV_Header), started without it\n"), std::string::npos)
      << probe.console;
  EXPECT_NE(probe.console.find("has no identification (RCV_ProgramName)\n"), std::string::npos) << probe.console;
}

TEST(PluginHeader, ListwardensHeaderPassesWithoutANote) {
  const Loaded listwarden = load(LISTWARDEN_PLUGIN_PATH);
  EXPECT_TRUE(listwarden.started) << listwarden.console;
  // Both fragments occur in the notes expected for the plug-in without a header, so either note
  // would be found here.
  EXPECT_EQ(listwarden.console.find("plug-in header"), std::string::npos) << listwarden.console;
  EXPECT_EQ(listwarden.console.find("identification"), std::string::npos) << listwarden.console;
}

}  // namespace
