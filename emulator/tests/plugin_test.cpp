// End to end: the built listwarden.so in the emulated receiver.

#include <gtest/gtest.h>

#include "osd/osd.h"
#include "receiver.h"
#include "scratch_disk.h"

namespace {

namespace fs = std::filesystem;
using rcvemu::BootReason;
using rcvemu::DiskOptions;
using rcvemu::Receiver;
using rcvemu::ReceiverConfig;
using rcvemu::StopReason;
using rcvemu::testing::read_file;
using rcvemu::testing::ScratchFolder;

// The build generates this file, so it can be absent; the update test looks for it first and skips
// without it.
const fs::path kFirmwareFile = fs::path(RCVEMU_BINARY_DIR) / "receivers" / "FirmwareQMX.dat";

class Plugin : public ::testing::Test {
 protected:
  // Builds the disk and receiver and loads the plug-in. A failed load is recorded but does not end
  // the calling test, and the receiver is still returned, so callers check the loaded flag before
  // going on.
  std::unique_ptr<Receiver> start(const DiskOptions& options, BootReason boot = BootReason::user) {
    rcvemu::osd::reset();
    EXPECT_EQ(rcvemu::make_default_disk(disk.path(), options), "");
    ReceiverConfig config{.disk = disk.path(), .boot = boot};
    // The clock is fixed so that log stamps can be compared exactly: this start shows up as
    // "07.03.2012 18:05:09".
    config.start = {2012, 3, 7, 18, 5, 9};
    auto receiver = std::make_unique<Receiver>(config);
    // Read before the plug-in loads, so the tick sums in the tests count from the moment its start
    // code begins.
    startTick = receiver->tick();
    loaded = receiver->start_plugin(LISTWARDEN_PLUGIN_PATH);
    EXPECT_TRUE(loaded) << receiver->console();
    return receiver;
  }
  std::string log() const { return read_file(disk.path() / "ProgramFiles/Settings/Listwarden/Logs/Listwarden.log"); }

  // Outlives the receiver, which is a local of each test body and is gone before the fixture's
  // members are destroyed.
  ScratchFolder disk;
  dword startTick = 0;
  bool loaded = false;
};

// Stops a test whose plug-in did not load instead of piling up follow-on failures.
#define REQUIRE_LOADED() \
  if (!loaded) return

TEST_F(Plugin, UserBootPreparesFoldersLogsAndChecksForUpdatesAfter3000Ticks) {
  if (!fs::exists(kFirmwareFile)) GTEST_SKIP() << "no generated " << kFirmwareFile;
  auto receiver = start({.logs = true});
  REQUIRE_LOADED();
  const fs::path program = disk.path() / "ProgramFiles/Settings/Listwarden";
  EXPECT_TRUE(fs::is_directory(program / "Import"));
  // Searching backwards from position 0 can only match at the very start, so these must be the
  // log's first two lines.
  EXPECT_EQ(log().rfind("07.03.2012 18:05:09 -> Listwarden 1.1 started\r\n"
                        "07.03.2012 18:05:09 -> Bootreason: User\r\n", 0), 0u) << log();

  // The download check runs wget once its timer (now + 3000) has passed.
  const auto downloading = [&] { return receiver->console().find("wget ", receiver->console().find("ln -s")) != std::string::npos; };
  // The search for wget begins at the "ln -s" text, so an earlier mention does not count; until
  // that text appears the search starts at npos and finds nothing. The limit leaves 100 ticks
  // beyond the timer.
  EXPECT_TRUE(receiver->run_until(downloading, 3100)) << receiver->console();
  EXPECT_EQ(receiver->tick(), startTick + 3001);
}

TEST_F(Plugin, TimerBootEndsThePluginAtTheFirstIdleEvent) {
  auto receiver = start({.logs = true}, BootReason::timer);
  REQUIRE_LOADED();
  EXPECT_NE(log().find("-> Bootreason: Timer\r\n"), std::string::npos) << log();
  receiver->run_ticks(1);
  EXPECT_EQ(receiver->stop_reason(), StopReason::plugin_exit);
  EXPECT_EQ(receiver->tick(), startTick + 1);
}

// One case a process: the plug-in's globals start fresh with each load.
class MissingTool : public Plugin, public ::testing::WithParamInterface<DiskOptions> {};

TEST_P(MissingTool, ShowsTheMessageBarAndEndsThePlugin200TicksLater) {
  auto receiver = start(GetParam());
  REQUIRE_LOADED();
  EXPECT_FALSE(rcvemu::osd::live_regions().empty());
  EXPECT_EQ(log().find("fehlt"), std::string::npos);  // the bar only, never the log
  // 199 ticks and then one more pin the end to exactly tick 200.
  receiver->run_ticks(199);
  EXPECT_FALSE(receiver->stopped());
  receiver->run_ticks(1);
  EXPECT_EQ(receiver->stop_reason(), StopReason::plugin_exit);
  EXPECT_EQ(receiver->tick(), startTick + 200);
}

// The case name looks at wget alone: the first case turns it off and becomes NoWget, the second
// leaves it at its default and becomes NoBusybox.
INSTANTIATE_TEST_SUITE_P(WgetOrBusybox, MissingTool,
                         ::testing::Values(DiskOptions{.wget = false, .logs = true},
                                           DiskOptions{.busybox = false, .logs = true}),
                         [](const auto& info) { return info.param.wget ? "NoBusybox" : "NoWget"; });

TEST_F(Plugin, WithoutLogsNoLogFileIsWritten) {
  auto receiver = start({.logs = false});
  REQUIRE_LOADED();
  receiver->run_ticks(10);
  EXPECT_TRUE(fs::is_directory(disk.path() / "ProgramFiles/Settings/Listwarden/Import"));
  EXPECT_FALSE(fs::exists(disk.path() / "ProgramFiles/Settings/Listwarden/Logs"));
  EXPECT_FALSE(fs::exists(disk.path() / "ProgramFiles/Settings/Listwarden/Logs/Listwarden.log"));
}

}  // namespace
