// Listwarden.ini under failing platform calls: a save or a load that meets a failing open, read,
// write, folder change or allocation, or a full disk, never loses or corrupts Last, never stores
// more than was answered, and says so in the log. The next start finds the newest complete state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/program_settings.h"
#include "platform/folders.h"
#include "support/settings_support.h"

namespace {

using listwarden::testing::DiskLayout;
using listwarden::testing::PluginReceiver;
using rcvemu::FaultCall;
using rcvemu::Receiver;
using settings_test::count_of;
using settings_test::kProgramFolder;
using settings_test::kSettingsFile;
using settings_test::kTestSystemId;
using ::testing::AnyOf;
using ::testing::HasSubstr;

const char kStored[] = "Mode=0\r\nLast=40\r\nDBVer=94\r\n";
const char kSaved[] = "Mode=0\r\nLast=41\r\nDBVer=94\r\n";
const char kTemporary[] = "/ProgramFiles/Settings/Listwarden/Listwarden.ini.tmp";

struct FaultRow {
  const char* name;
  std::function<void(Receiver&)> schedule;
  bool logWritable = true;  // the log lives on the same disk: a full disk takes its line too
};

// Each fault is scheduled right before the save of Last=41 over a file holding Last=40.
const FaultRow kSaveFaults[] = {
    {"write of the copy fails", [](Receiver& r) { r.fail_next(FaultCall::file_write, 1); }},
    {"write of the file fails", [](Receiver& r) { r.fail_next(FaultCall::file_write, 2); }},
    {"disk full at once", [](Receiver& r) { r.full_disk_after(0); }, false},
    {"disk full inside the copy", [](Receiver& r) { r.full_disk_after(12); }, false},
    {"disk full inside the file", [](Receiver& r) { r.full_disk_after(sizeof kSaved - 1 + 12); }, false},
    {"open for reading fails", [](Receiver& r) { r.fail_next(FaultCall::file_open, 1); }},
    {"open of the copy fails", [](Receiver& r) { r.fail_next(FaultCall::file_open, 2); }},
    {"open of the file fails", [](Receiver& r) { r.fail_next(FaultCall::file_open, 3); }},
    {"read fails", [](Receiver& r) { r.fail_next(FaultCall::file_read, 1); }},
    {"first folder change fails", [](Receiver& r) { r.fail_next(FaultCall::change_dir, 1); }},
    {"third folder change fails", [](Receiver& r) { r.fail_next(FaultCall::change_dir, 3); }},
    {"sixth folder change fails", [](Receiver& r) { r.fail_next(FaultCall::change_dir, 6); }},
    {"buffer allocation fails", [](Receiver& r) { r.fail_allocation(1); }},
    {"setting Mode fails", [](Receiver& r) { r.fail_allocation(2); }},
    {"setting Last fails", [](Receiver& r) { r.fail_allocation(3); }},
};

void clear_faults(Receiver& receiver) {
  for (FaultCall call : {FaultCall::file_open, FaultCall::file_read, FaultCall::file_write, FaultCall::change_dir})
    receiver.fail_next(call, 0);
  receiver.full_disk_after(UINT64_MAX);
  receiver.fail_allocation(0);
}

// One fault in one save, then a start on the same disk with every call working again.
void save_with_fault(const FaultRow& row) {
  SCOPED_TRACE(row.name);
  PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};
  ASSERT_TRUE(HDD_ChangeDir(kProgramFolder));
  disk.write(kSettingsFile, kStored);
  ASSERT_EQ(LoadINI(), 1);
  row.schedule(disk.receiver());
  last = 41;
  SaveINI();
  clear_faults(disk.receiver());
  const std::string afterSave = disk.read(kSettingsFile);
  const bool saved = afterSave == kSaved;
  if (!saved && row.logWritable) EXPECT_THAT(disk.log(), HasSubstr("Listwarden.ini")) << "a failed save left no trace";

  last = 0;
  ASSERT_TRUE(HDD_ChangeDir(kProgramFolder));
  EXPECT_EQ(LoadINI(), 1);
  EXPECT_THAT(last, AnyOf(40, 41));
  if (saved) EXPECT_EQ(last, 41);
  EXPECT_THAT(disk.read(kSettingsFile), AnyOf(kStored, kSaved));
  EXPECT_FALSE(disk.exists(kTemporary));
  EXPECT_EQ(count_of(disk.read(kSettingsFile), "Last="), 1);
}

TEST(FaultSettings, NoFailingCallOfASaveLosesLast) {
  for (const FaultRow& row : kSaveFaults) save_with_fault(row);
}

// A read that fails at start must not pass for an empty file: that would save Last=0 over 40.
TEST(FaultSettings, FailedReadAtStartKeepsTheFileAndSavesNothing) {
  PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};
  ASSERT_TRUE(HDD_ChangeDir(kProgramFolder));
  disk.write(kSettingsFile, kStored);
  disk.receiver().fail_next(FaultCall::file_read, 1);
  EXPECT_EQ(LoadINI(), 0);
  last = 41;
  SaveINI();
  EXPECT_EQ(disk.read(kSettingsFile), kStored);
  EXPECT_THAT(disk.log(), HasSubstr("Listwarden.ini cannot be read; settings will not be saved"));
}

struct LeftBehind {
  const char* name;
  const char* file;  // nullptr: the file is missing
  const char* copy;
  int32_t last;
};

// What a save cut short can leave, and what the next start must read from it.
const LeftBehind kLeftBehind[] = {
    {"file deleted, copy complete", nullptr, kSaved, 41},
    {"file empty, copy complete", "", kSaved, 41},
    {"file cut short, copy complete", "Mode=0\r\nLa", kSaved, 41},
    {"copy cut short", kStored, "Mode=0\r\nLast=4", 40},
    {"copy empty", kStored, "", 40},
    {"both complete", kSaved, kSaved, 41},
};

TEST(FaultSettings, StartAfterACutShortSaveReadsTheCompleteText) {
  for (const LeftBehind& row : kLeftBehind) {
    SCOPED_TRACE(row.name);
    PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};
    ASSERT_TRUE(HDD_ChangeDir(kProgramFolder));
    if (row.file != nullptr) disk.write(kSettingsFile, row.file);
    disk.write(kTemporary, row.copy);
    last = 0;
    EXPECT_EQ(LoadINI(), 1);
    EXPECT_EQ(last, row.last);
    EXPECT_EQ(disk.read(kSettingsFile), row.last == 41 ? kSaved : kStored);
    EXPECT_FALSE(disk.exists(kTemporary));
  }
}

}  // namespace
