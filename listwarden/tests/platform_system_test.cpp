// System services: uptime parsing, boot reason, power-down, the checked allocation's terminal
// warning, and the weekday names.

#include <locale.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/system_services.h"
#include "support/plugin_receiver.h"

using listwarden::testing::PluginDisk;
using listwarden::testing::PluginReceiver;

namespace {

TEST(Uptime, ParsesSecondsIntoHundredths) {
  const struct {
    const char* line;
    dword hundredths;
  } cases[] = {
      {"5.25 1234.56\n", 525},
      {"29.99 10.00\n", 2999},
      {"30.00 10.00\n", 3000},
      {"21474836.48 0.00\n", 0x80000000u},  // the top bit
      {"50000000.00 0.00\n", 705032704u},   // 5 000 000 000 hundredths wrap past 2^32
      {"", 0},
      {"up\n", 0},
      {"-3.00\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(UptimeFromText(c.line), c.hundredths) << c.line;
}

// The firmware's process may run another numeric locale; it stays in force afterwards.
TEST(Uptime, KeepsTheCallersNumericLocale) {
  setenv("LC_ALL", "C", 1);
  ASSERT_NE(setlocale(LC_NUMERIC, "C.utf8"), nullptr);
  EXPECT_EQ(UptimeFromText("12.34\n"), 1234u);
  EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C.utf8");
}

TEST(Uptime, ReadsTheReceiversProcFile) {
  PluginReceiver box;
  box.receiver().advance(25);
  EXPECT_EQ(GetUptime(), box.receiver().tick());
}

TEST(BootReasonAndPower, TimerBootAndShutdown) {
  PluginDisk disk;
  disk.boot = rcvemu::BootReason::timer;
  PluginReceiver box(disk);
  EXPECT_EQ(BootReason(), BOOT_REASON_TIMER);
  Shutdown(SHUTDOWN_EVENT);
  EXPECT_TRUE(box.receiver().powered_down());
}

// The warning goes to the first terminal that opens; earlier ones are skipped.
TEST(CheckedAllocation, WarnsOnTheFirstOpenTerminal) {
  PluginDisk disk;
  disk.openTerminals = {3, 7};
  PluginReceiver box(disk);
  box.receiver().fail_allocation(1);
  EXPECT_EQ(RCV_MemAlloc_Chk("LoadFirmwareDat", 1000), nullptr);
  EXPECT_EQ(box.receiver().terminal_output(),
            "RCV_MemAlloc_Chk Warning: RCV_MemAlloc(1000) returned NULL pointer @ LoadFirmwareDat\n");
  void* memory = RCV_MemAlloc_Chk("LoadFirmwareDat", 16);
  EXPECT_NE(memory, nullptr);
  RCV_MemFree(memory);
}

TEST(CheckedAllocation, LongCallerNameIsCut) {
  PluginReceiver box;
  box.receiver().fail_allocation(1);
  const std::string caller(3000, 'c');
  EXPECT_EQ(RCV_MemAlloc_Chk(caller.c_str(), 8), nullptr);
  EXPECT_EQ(box.receiver().terminal_output().size(), sizeof puffer - 1);
}

TEST(Weekday, ShortNamesFromTheLowByte) {
  const struct {
    dword weekday;
    const char* name;
  } cases[] = {{0, "Mon"}, {6, "Sun"}, {0x106, "Sun"}, {7, "???"}, {255, "???"}};
  for (const auto& c : cases) EXPECT_STREQ(DayOfWeek(c.weekday), c.name) << c.weekday;
}

}  // namespace
