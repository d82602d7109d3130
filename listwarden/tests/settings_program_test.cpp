// Listwarden.ini: first start, clamping on load, Magic kept or never created, other folders,
// the log lines, and an existing file that cannot be read.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/program_settings.h"
#include "platform/folders.h"
#include "support/settings_support.h"

namespace {

using listwarden::testing::DiskLayout;
using listwarden::testing::PluginReceiver;
using settings_test::kProgramFolder;
using settings_test::kSettingsFile;
using settings_test::kTestSystemId;

class ProgramSettings : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(HDD_ChangeDir(kProgramFolder)); }
  PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};
};

TEST_F(ProgramSettings, FirstStartCreatesTheFileInTheProgramFolder) {
  EXPECT_EQ(LoadINI(), 0);
  EXPECT_EQ(disk.read(kSettingsFile), "Mode=0\r\nLast=0\r\nDBVer=0\r\n");
  EXPECT_EQ(disk.log(), "");
}

struct LoadCase {
  const char* file;
  int32_t mode, last, dbver;
  const char* saved;
};

TEST_F(ProgramSettings, LoadClampsAndWritesBackAtOnce) {
  const LoadCase cases[] = {
      {"Mode=1\r\nLast=1200\r\nDBVer=94\r\n", 1, 1200, 94, "Mode=1\r\nLast=1200\r\nDBVer=94\r\n"},
      {"Mode=7\r\nLast=-4\r\nDBVer=2000\r\n", 1, 0, 1000, "Mode=1\r\nLast=0\r\nDBVer=1000\r\n"},
      {"Mode=abc\r\nLast=40", 0, 40, 0, "Mode=0\r\nLast=40\r\nDBVer=0\r\n"},
      // No Magic line, and none is created while magic is 0.
      {"Last=3\r\nDBVer=94\r\n", 0, 3, 94, "Last=3\r\nDBVer=94\r\nMode=0\r\n"},
      {"Magic=12\r\nLast=3\r\n", 0, 3, 0, "Magic=12\r\nLast=3\r\nMode=0\r\nDBVer=0\r\n"},
      {"Magic=0\r\nExtra=x\r\n", 0, 0, 0, "Magic=0\r\nExtra=x\r\nMode=0\r\nLast=0\r\nDBVer=0\r\n"},
      // CR lines with the CR LF line an earlier save appended: every value is read and kept.
      {"Mode=1\rLast=40\rDBVer=94\rMagic=12\r\n", 1, 40, 94, "Mode=1\rLast=40\rDBVer=94\rMagic=12\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    disk.write(kSettingsFile, c.file);
    EXPECT_EQ(LoadINI(), 1);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(dbver, c.dbver);
    EXPECT_EQ(disk.read(kSettingsFile), c.saved);
    magic = 0;
  }
}

struct LastCase {
  const char* value;
  int32_t read;
  const char* saved;
};

// Last holds record numbers up to 9999; older files (0..1000) read as they always did.
TEST_F(ProgramSettings, LastIsReadInTheRangeOfRecordNumbers) {
  const LastCase cases[] = {
      {"0", 0, "Last=0"},         {"1000", 1000, "Last=1000"}, {"1001", 1001, "Last=1001"},
      {"9999", 9999, "Last=9999"}, {"10000", 9999, "Last=9999"}, {"123456", 9999, "Last=9999"},
      {"-1", 0, "Last=0"},         {"12a", 0, "Last=0"},       {"", 0, "Last=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    disk.write(kSettingsFile, std::string("Last=") + c.value + "\r\nDBVer=94\r\n");
    ASSERT_EQ(LoadINI(), 1);
    EXPECT_EQ(last, c.read);
    EXPECT_EQ(disk.read(kSettingsFile), std::string(c.saved) + "\r\nDBVer=94\r\nMode=0\r\n");
  }
}

// Progress past 1000 is saved, not refused as a value the buffer could not hold.
TEST_F(ProgramSettings, ProgressPast1000IsSavedAndReadBack) {
  for (int32_t progress : {1001, 1005, 9999}) {
    SCOPED_TRACE(progress);
    disk.write(kSettingsFile, "Last=995\r\nDBVer=94\r\n");
    ASSERT_EQ(LoadINI(), 1);
    last = progress;
    SaveINI();
    last = 0;
    ASSERT_EQ(LoadINI(), 1);
    EXPECT_EQ(last, progress);
  }
  EXPECT_EQ(disk.log().find("not saved"), std::string::npos);
}

TEST_F(ProgramSettings, MagicIsKeptButNeverLogged) {
  disk.write(kSettingsFile, "Mode=0\r\nLast=5\r\nDBVer=94\r\nMagic=73859462\r\n");
  ASSERT_EQ(LoadINI(), 1);
  EXPECT_EQ(magic, 73859462);
  last = 6;
  SaveINI();
  EXPECT_EQ(disk.read(kSettingsFile), "Mode=0\r\nLast=6\r\nDBVer=94\r\nMagic=73859462\r\n");
  const std::string log = disk.log();
  EXPECT_NE(log.find("Mode: 0\r\n"), std::string::npos);
  EXPECT_LT(log.find("Mode: 0"), log.find("Last: 5"));
  EXPECT_LT(log.find("Last: 5"), log.find("DB Version: 94"));
  EXPECT_EQ(log.find("73859462"), std::string::npos);
  EXPECT_EQ(log.find("Magic"), std::string::npos);
}

TEST_F(ProgramSettings, AFileInSettingsIsReadAndWrittenThere) {
  disk.write("/ProgramFiles/Settings/Listwarden.ini", "Last=17\r\n");
  ASSERT_EQ(LoadINI(), 1);
  EXPECT_EQ(last, 17);
  last = 18;
  SaveINI();
  EXPECT_EQ(disk.read("/ProgramFiles/Settings/Listwarden.ini"), "Last=18\r\nMode=0\r\nDBVer=0\r\n");
  EXPECT_FALSE(disk.exists(kSettingsFile));
  EXPECT_FALSE(disk.exists("/ProgramFiles/Listwarden.ini"));
}

// An open that fails for the settings file only, as when it exists but cannot be read.
RcvFile* (*g_realOpen)(const char*) = nullptr;
RcvFile* refuse_settings(const char* name) {
  return std::strcmp(name, "Listwarden.ini") == 0 ? nullptr : g_realOpen(name);
}

TEST_F(ProgramSettings, AnUnreadableFileIsNeverReplacedOrMoved) {
  disk.write(kSettingsFile, "Last=300\r\nDBVer=94\r\n");
  g_realOpen = RCV_Hdd_Fopen;
  RCV_Hdd_Fopen = &refuse_settings;
  EXPECT_EQ(LoadINI(), 0);
  last = 0;
  SaveINI();
  RCV_Hdd_Fopen = g_realOpen;
  // Readable again later in the run: the defaults in memory still do not overwrite it.
  SaveINI();
  EXPECT_EQ(disk.read(kSettingsFile), "Last=300\r\nDBVer=94\r\n");
  EXPECT_FALSE(disk.exists("/ProgramFiles/Listwarden.ini"));
  EXPECT_FALSE(disk.exists("/ProgramFiles/Settings/Listwarden.ini"));
  EXPECT_NE(disk.log().find("Listwarden.ini cannot be read"), std::string::npos);
}

TEST_F(ProgramSettings, ASaveThatCannotReadTheFileWritesNothing) {
  disk.write(kSettingsFile, "Last=3\r\nKeep=me\r\n");
  ASSERT_EQ(LoadINI(), 1);
  last = 4;
  g_realOpen = RCV_Hdd_Fopen;
  RCV_Hdd_Fopen = &refuse_settings;
  SaveINI();
  RCV_Hdd_Fopen = g_realOpen;
  EXPECT_EQ(disk.read(kSettingsFile), "Last=3\r\nKeep=me\r\nMode=0\r\nDBVer=0\r\n");
  EXPECT_FALSE(disk.exists("/ProgramFiles/Listwarden.ini"));
  SaveINI();  // the next save that can read it writes the progress
  EXPECT_EQ(disk.read(kSettingsFile), "Last=4\r\nKeep=me\r\nMode=0\r\nDBVer=0\r\n");
}

}  // namespace
