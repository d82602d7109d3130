// The second half of the start-up: firmware file and its date, playback and recordings, the
// database-version reset, the key hook.

#include <gtest/gtest.h>

#include <string>

#include "core/entry.h"
#include "core/program_settings.h"
#include "core/startup_checks.h"
#include "channeltables/service_table.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"
#include "platform/folders.h"
#include "platform/key_hook.h"
#include "support/settings_support.h"

namespace {

using listwarden::testing::DiskLayout;
using listwarden::testing::PluginReceiver;
using settings_test::count_of;
using settings_test::FirmwareFile;
using settings_test::kSettingsFile;
using settings_test::kTestSystemId;

// Calls StartupChecks directly instead of starting the whole plug-in, so each test prepares the
// disk and the receiver first and then looks at what that one call left behind.
class Startup : public ::testing::Test {
 protected:
  // Puts the receiver's own event handler into the current task's entry. From this known value a
  // test can tell whether the start-up replaced it with KeyTranslateHook.
  void SetUp() override {
    handler_word() = reinterpret_cast<RcvTaskWord>(&RCV_EventHandler);
  }
  // Writes a firmware file with a single model, whose system id equals that of the emulated
  // receiver, so the lookup finds it. The date and the number of recording slots are what the
  // tests vary.
  void install(uint16_t year, uint8_t month, uint8_t day, uint32_t recSlots = 2) {
    FirmwareFile file;
    file.year = year;
    file.month = month;
    file.day = day;
    file.models = {{kTestSystemId, "QMX Test", ST_QMXS, 1, recSlots}};
    disk.write("/ProgramFiles/FirmwareQMX.dat", file.bytes());
  }
  // The table is a flat array of words with RCV_TASK_WORDS per task, so task 3 begins at 3 *
  // RCV_TASK_WORDS. Returning a reference lets SetUp write the entry and the tests read it.
  static RcvTaskWord& handler_word() {
    return FIS_vRCVTable()[*FIS_vCurRcvTask() * RCV_TASK_WORDS + RCV_TASK_HANDLER_WORD];
  }
  PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};
};

// The result is 1 here just as with an accepted file, so it does not tell the two apart; the
// dialog does. The empty log, the missing settings file and the unchanged handler show that the
// start-up stopped at this first check.
TEST_F(Startup, WithoutFirmwareFileOnlyDialogZero) {
  EXPECT_EQ(StartupChecks(), 1u);
  EXPECT_EQ(dialogisActive, DIALOG_NO_FIRMWARE);
  EXPECT_EQ(disk.log(), "");
  EXPECT_FALSE(disk.exists(kSettingsFile));
  EXPECT_EQ(handler_word(), reinterpret_cast<RcvTaskWord>(&RCV_EventHandler));
}

struct DateCase {
  uint16_t year;
  uint8_t month, day;
  bool accepted;
  const char* logged;
};

class StartupDate : public Startup, public ::testing::WithParamInterface<DateCase> {};

TEST_P(StartupDate, FilesFromBeforeMarch2012AreOutdated) {
  const DateCase c = GetParam();
  install(c.year, c.month, c.day);
  EXPECT_EQ(StartupChecks(), 1u);
  const std::string log = disk.log();
  EXPECT_NE(log.find("Receivertype: QMX Test\r\n"), std::string::npos);
  EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  // Both verdicts are counted, so a file must get exactly one of them, and once.
  EXPECT_EQ(count_of(log, "FirmwareQMX.dat is accepted"), c.accepted ? 1 : 0);
  EXPECT_EQ(count_of(log, "FirmwareQMX.dat is outdated"), c.accepted ? 0 : 1);
  EXPECT_EQ(dialogisActive, c.accepted ? -1 : DIALOG_OLD_FIRMWARE);
  // Only an accepted file goes on to the settings and the key hook.
  EXPECT_EQ(disk.exists(kSettingsFile), c.accepted);
  // Comparing the comparison with the flag tests both directions: the hook must be in place for an
  // accepted file and absent for an outdated one.
  EXPECT_EQ(handler_word() == reinterpret_cast<RcvTaskWord>(&KeyTranslateHook), c.accepted);
}

// The first two rows lie on either side of the limit, with 2012 a leap year. The other two catch a
// comparison that looks at the fields separately: 31.12.2011 has the later month but is too old,
// and 05.01.2013 has an earlier month but is accepted.
INSTANTIATE_TEST_SUITE_P(Dates, StartupDate,
                         ::testing::Values(DateCase{2012, 2, 29, false, "compiled on Wed, 29.02.2012"},
                                           DateCase{2012, 3, 1, true, "compiled on Thu, 01.03.2012"},
                                           DateCase{2011, 12, 31, false, ", 31.12.2011"},
                                           DateCase{2013, 1, 5, true, ", 05.01.2013"}));

// With three slots, 0 to 2 are examined. Slots 1 and 2 are recording, so both messages appear
// twice.
TEST_F(Startup, EveryRunningRecordingIsLoggedAndEndsThePlugin) {
  install(2013, 6, 1, 3);
  disk.receiver().set_recording(1, true);
  disk.receiver().set_recording(2, true);
  disk.receiver().set_recording(3, true);  // beyond the model's three slots: not looked at
  StartupChecks();
  const std::string log = disk.log();
  EXPECT_EQ(count_of(log, "Recording is running\r\n"), 2);
  EXPECT_EQ(count_of(log, "Listwarden will be stopped!\r\n"), 2);
  // The exit is just requested here, which is why the checks after it still run.
  EXPECT_NE(exitTick, 0u);
  EXPECT_NE(log.find("FirmwareQMX.dat is accepted"), std::string::npos);  // the start-up goes on
}

TEST_F(Startup, PlaybackIsLoggedOnce) {
  // The default of two slots includes slot 0, so playback and a recording are found in the same
  // run, and their order in the log can be checked.
  install(2013, 6, 1);
  disk.receiver().set_playback(true);
  disk.receiver().set_recording(0, true);
  StartupChecks();
  const std::string log = disk.log();
  EXPECT_EQ(count_of(log, "Playback is running\r\n"), 1);
  EXPECT_EQ(count_of(log, "Recording is running\r\n"), 1);
  EXPECT_LT(log.find("Playback is running"), log.find("Recording is running"));
  EXPECT_LT(log.find("Recording is running"), log.find("Receivertype"));
}

TEST_F(Startup, NoRecordingNoExitRequest) {
  install(2013, 6, 1);
  StartupChecks();
  EXPECT_EQ(exitTick, 0u);
  EXPECT_EQ(handler_word(), reinterpret_cast<RcvTaskWord>(&KeyTranslateHook));
  // totalchannels holds one less than the number of services: 10 services give 9.
  EXPECT_EQ(totalchannels, FlashServiceGetTotal(0) - 1);
}

struct DbverCase {
  const char* settings;
  const char* saved;
  bool importEmptied;
};

class StartupDbver : public Startup, public ::testing::WithParamInterface<DbverCase> {};

// A stored version below 94 sets Last to 0, raises DBVer to 94 and deletes the waiting import
// records. The Import folder itself must survive in every case.
TEST_P(StartupDbver, AnOlderDatabaseVersionReplaysFromTheStart) {
  const DbverCase c = GetParam();
  install(2013, 6, 1);
  disk.write(kSettingsFile, c.settings);
  disk.write("/ProgramFiles/Settings/Listwarden/Import/5.dat", "record");
  StartupChecks();
  // The whole file is compared, so the Mode line has to come through unchanged as well.
  EXPECT_EQ(disk.read(kSettingsFile), c.saved);
  EXPECT_EQ(disk.exists("/ProgramFiles/Settings/Listwarden/Import/5.dat"), !c.importEmptied);
  EXPECT_TRUE(disk.exists("/ProgramFiles/Settings/Listwarden/Import"));
}

// The rows are an older, the same and a newer version. With 120 nothing is reset, and the number
// is not lowered to 94.
INSTANTIATE_TEST_SUITE_P(
    Versions, StartupDbver,
    ::testing::Values(DbverCase{"Mode=0\r\nLast=50\r\nDBVer=93\r\n", "Mode=0\r\nLast=0\r\nDBVer=94\r\n", true},
                      DbverCase{"Mode=0\r\nLast=50\r\nDBVer=94\r\n", "Mode=0\r\nLast=50\r\nDBVer=94\r\n", false},
                      DbverCase{"Mode=0\r\nLast=50\r\nDBVer=120\r\n", "Mode=0\r\nLast=50\r\nDBVer=120\r\n", false}));

}  // namespace
