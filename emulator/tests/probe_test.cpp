// The probe plug-in, loaded through dlopen like a real plug-in.

#include <gtest/gtest.h>

#include "receiver.h"
#include "scratch_disk.h"

namespace {

TEST(Probe, ASharedObjectReachesTheReceiversLinuxAndFirmware) {
  rcvemu::testing::ScratchFolder disk;
  ASSERT_EQ(rcvemu::make_default_disk(disk.path(), {.wget = false, .firmwareFile = false}), "");
  rcvemu::Receiver receiver(rcvemu::ReceiverConfig{.disk = disk.path()});
  ASSERT_TRUE(receiver.start_plugin(RCVEMU_PROBE_PATH)) << receiver.console();
  receiver.advance(0);
  const std::string& console = receiver.console();
  EXPECT_NE(console.find("probe folder: /mnt/hd/ProgramFiles\n"), std::string::npos) << console;
  EXPECT_NE(console.find("probe uptime: 5.00 5.00\n"), std::string::npos) << console;
  // One search over both lines, so the shell's output must stand directly before the probe's own
  // line about it.
  EXPECT_NE(console.find("probe-shell-output\nprobe shell: 4\n"), std::string::npos) << console;

  // Ten ticks without a stop show that the probe does not end by itself, so the exit seen after
  // the key press comes from that key.
  receiver.run_ticks(10);
  EXPECT_FALSE(receiver.stopped());
  receiver.press(1);
  EXPECT_EQ(receiver.stop_reason(), rcvemu::StopReason::plugin_exit);
}

}  // namespace
