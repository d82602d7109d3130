// The first half of the start-up: folders, tools, the start line and the boot classification.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/entry.h"
#include "core/log.h"
#include "core/message_bar.h"
#include "core/timers.h"
#include "platform/folders.h"
#include "osd/osd.h"
#include "support/plugin_receiver.h"

using listwarden::testing::PluginDisk;
using listwarden::testing::PluginReceiver;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Sets just the clock the receiver starts with and leaves the other PluginDisk defaults alone, so
// a test can compare a log line's time stamp literally.
PluginDisk user_boot_on(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second) {
  PluginDisk disk;
  disk.start = {year, month, day, hour, minute, second};
  return disk;
}

// Day, month, minute and second are single digits here, so a stamp without zero padding would
// fail: 7 March, 18:05:09 must read 07.03.2012 18:05:09. Both lines sit in one expected string, so
// nothing may be logged between them.
TEST(StartUp, LogLineHasDateTimeArrowAndCrLf) {
  PluginReceiver box(user_boot_on(2012, 3, 7, 18, 5, 9));
  ASSERT_TRUE(box.start()) << box.problem() << box.console();
  EXPECT_THAT(box.log(), HasSubstr("07.03.2012 18:05:09 -> Listwarden 1.1 started\r\n"
                                   "07.03.2012 18:05:09 -> Bootreason: User\r\n"));
}

// The start creates Import when needed, but a Logs folder has to be there already. Its absence
// turns logging off, which shows as writelogfile 0.
TEST(StartUp, MakesTheProgramFoldersButNeverLogs) {
  PluginDisk disk;
  disk.logs = false;
  PluginReceiver box(disk);
  ASSERT_TRUE(box.start()) << box.problem();
  EXPECT_TRUE(std::filesystem::is_directory(box.on_disk("ProgramFiles/Settings/Listwarden/Import")));
  EXPECT_FALSE(std::filesystem::exists(box.on_disk("ProgramFiles/Settings/Listwarden/Logs")));
  EXPECT_EQ(writelogfile, 0u);
}

// Without Logs, WriteLog touches neither the disk nor the current folder.
TEST(StartUp, WriteLogWithoutLogsLeavesTheFolderAlone) {
  // The current folder is moved after the start, to one the log would not be written in, so that a
  // change of folder inside WriteLog would show in the path read back. The two calls report
  // success differently: HDD_ChangeDir with 1, HDD_RCV_GetCurrentDir with 0.
  PluginDisk disk;
  disk.logs = false;
  PluginReceiver box(disk);
  ASSERT_TRUE(box.start()) << box.problem();
  ASSERT_EQ(HDD_ChangeDir("/ProgramFiles/Settings"), 1);
  WriteLog("something");
  char folder[DIR_PATH_SIZE];
  ASSERT_EQ(HDD_RCV_GetCurrentDir(folder), 0);
  EXPECT_STREQ(folder, "/ProgramFiles/Settings");
  EXPECT_FALSE(box.log_exists());
}

// An overlong text is cut; the line keeps its end and nothing overruns.
TEST(StartUp, OverlongLogTextsAreCut) {
  // WriteLog and WriteLogF cut at different limits, so the same 5000 characters go through both
  // and each line is checked against its own constant.
  PluginReceiver box;
  ASSERT_TRUE(box.start()) << box.problem();
  const std::string longText(5000, 'x');
  WriteLog(longText.c_str());
  WriteLogF("%s", longText.c_str());
  const std::string log = box.log();
  const auto first = log.find("-> x");
  ASSERT_NE(first, std::string::npos);
  const auto firstEnd = log.find("\r\n", first);
  // This is the length of the whole line, stamp and CR LF included. With the previous CR LF at 100
  // and this one at 150, it gives 152 - 100 - 2 = 50, the characters 102 to 151. One byte of
  // LOG_LINE_SIZE is left over for the terminating zero.
  EXPECT_EQ(log.substr(0, firstEnd + 2).size() - log.rfind("\r\n", first) - 2, LOG_LINE_SIZE - 1u);
  // Here the limit applies to the text alone. The arrow before it and the CR LF after it pin both
  // ends, so one x more or less would not match.
  EXPECT_THAT(log, HasSubstr(" -> " + std::string(LOG_BUFFER_SIZE - 1, 'x') + "\r\n"));
}

struct BootCase {
  rcvemu::BootReason boot;
  // A tick is 10 ms. Added to the 500 ticks of a user boot, 2499 gives 2999, still a user boot,
  // and 2500 gives 3000, which already counts as manual.
  uint32_t extraUptime;  // ticks added before the start
  const char* line;
  dword usetype;
  // Counted in ticks from the start: 3000 is 30 s after a user boot, 100 is 1 s after a manual
  // start.
  dword checkDelay;      // 0: the download check is not armed
};

class BootClassification : public ::testing::TestWithParam<BootCase> {};

TEST_P(BootClassification, LogsTheReasonAndArmsTheCheck) {
  const BootCase& c = GetParam();
  PluginDisk disk;
  disk.boot = c.boot;
  PluginReceiver box(disk);
  // The uptime has to be added before start(), because the boot is classified during the start.
  box.receiver().advance(c.extraUptime);
  const dword startTick = box.receiver().tick();
  ASSERT_TRUE(box.start()) << box.problem();
  EXPECT_THAT(box.log(), HasSubstr(std::string(" -> ") + c.line + "\r\n"));
  EXPECT_EQ(usetype, c.usetype);
  // The deadline is an absolute tick, with 0 meaning none. A user boot with 2500 extra ticks
  // starts at 3000 and must have its check at exactly 3100.
  EXPECT_EQ(channelchecktick, c.checkDelay == 0 ? 0 : startTick + c.checkDelay);
}

// User and timer boots start at tick 500 (5 s of uptime), a manual start far past 30 s.
INSTANTIATE_TEST_SUITE_P(
    Boots, BootClassification,
    ::testing::Values(BootCase{rcvemu::BootReason::user, 0, "Bootreason: User", 1, 3000},
                      BootCase{rcvemu::BootReason::user, 2499, "Bootreason: User", 1, 3000},      // 29.99 s
                      BootCase{rcvemu::BootReason::user, 2500, "Bootreason: Manually", 1, 100},   // 30.00 s
                      BootCase{rcvemu::BootReason::timer, 2499, "Bootreason: Timer", 0, 0},
                      BootCase{rcvemu::BootReason::timer, 2500, "Bootreason: Manually", 1, 100},  // uptime wins
                      BootCase{rcvemu::BootReason::manual, 0, "Bootreason: Manually", 1, 100}));

// start() still succeeds on a timer boot: the start-up merely requests the exit, and the idle
// event of the next tick carries it out.
TEST(StartUp, TimerBootEndsOnTheFirstIdleEvent) {
  PluginDisk disk;
  disk.boot = rcvemu::BootReason::timer;
  PluginReceiver box(disk);
  ASSERT_TRUE(box.start()) << box.problem();
  EXPECT_THAT(box.log(), HasSubstr("Bootreason: Timer\r\n"));
  EXPECT_THAT(box.log(), HasSubstr("Listwarden will be stopped!\r\n"));
  box.run_ticks(1);
  EXPECT_EQ(box.receiver().stop_reason(), rcvemu::StopReason::plugin_exit);
}

// Records the texts drawn, then draws them as the receiver does.
std::string g_drawnTexts;
decltype(RCV_Osd_PutS) g_realPutS = nullptr;
void RecordingPutS(word region, dword x, dword y, dword maxX, const char* text, dword fg, dword bg, byte fontType,
                   byte fontSize, byte dotted, byte align) {
  // The line break closes each text, so a search for the bar's text plus a break cannot match a
  // longer text that merely begins the same way.
  g_drawnTexts += std::string(text) + "\n";
  g_realPutS(region, x, y, maxX, text, fg, bg, fontType, fontSize, dotted, align);
}

// Each row breaks one thing and leaves the rest in order, so the expected bar can be traced to
// that one cause.
struct ToolCase {
  bool wget;
  bool busybox;
  bool chmodFails;  // the shell's "chmod 555 wget", the first command of the start, fails
  const char* bar;
};

class MissingTool : public ::testing::TestWithParam<ToolCase> {};

// The bar is the only report; the plug-in ends when it is hidden 200 ticks later.
TEST_P(MissingTool, ShowsTheBarAndEndsWhenItHides) {
  PluginDisk disk;
  disk.wget = GetParam().wget;
  disk.busybox = GetParam().busybox;
  PluginReceiver box(disk);
  if (GetParam().chmodFails) box.receiver().fault_shell(rcvemu::ShellFault::fail, 1);
  // The real function is saved before the recorder takes its place, since the recorder draws
  // through the saved pointer. It is put back straight after the start, so later drawing is not
  // recorded.
  g_realPutS = RCV_Osd_PutS;
  RCV_Osd_PutS = RecordingPutS;
  ASSERT_TRUE(box.start()) << box.problem();
  RCV_Osd_PutS = g_realPutS;
  // This flag turns the hiding of the bar into the end of the plug-in; without it the bar would
  // just disappear.
  EXPECT_EQ(exitrcv, 1u);
  EXPECT_THAT(box.log(), Not(HasSubstr(GetParam().bar)));  // the bar is the only report
  EXPECT_THAT(g_drawnTexts, HasSubstr(std::string(GetParam().bar) + "\n"));
  ASSERT_EQ(inforeg, 1u);
  EXPECT_EQ(rcvemu::osd::region_rect(inforegion), (rcvemu::osd::Rect{30, 65, 660, 30}));
  const dword shown = box.receiver().tick();
  // The deadline counts as reached at its own tick: after 199 ticks the plug-in still runs, and
  // the 200th stops it.
  box.run_ticks(199);
  EXPECT_FALSE(box.receiver().stopped());
  box.run_ticks(1);
  EXPECT_EQ(box.receiver().stop_reason(), rcvemu::StopReason::plugin_exit);
  EXPECT_EQ(box.receiver().tick(), shown + 200);
}

// FC is the letter ü in Latin-1. The escape ends by itself before the r, which is not a
// hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(Tools, MissingTool,
                         ::testing::Values(ToolCase{false, true, false, "Datei wget fehlt!"},
                                           ToolCase{true, true, true, "Rechte f\xFCr wget konnten nicht gesetzt werden!"},
                                           ToolCase{true, false, false, "Datei busybox fehlt!"}));

}  // namespace
