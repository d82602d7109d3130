// The INI store against files on an emulated disk: reading, setting, growing, locating, saving.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/folders.h"
#include "settings/ini_store.h"
#include "support/settings_support.h"

namespace {

using listwarden::testing::DiskLayout;
using listwarden::testing::PluginReceiver;
using settings_test::kProgramFolder;
using settings_test::kSettingsFile;
using settings_test::kTestSystemId;

// Exercises the INI functions, which share one open file through the globals INIBuffer and
// BufferSize. The usual path is to open a file into the buffer, read or change entries there, and
// save it to the place named by a location code; until the save, the disk keeps the old text. Each
// fixture test starts in the program folder, because locating, opening and saving depend on the
// current folder, and ends by closing the file so that no buffer reaches the next test. The last
// two tests need no disk and call the search helpers directly.
class IniStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(HDD_ChangeDir(kProgramFolder)); }
  void TearDown() override { INICloseFile(); }

  // Writes the settings file into the program folder (the current folder) and opens it.
  int open(const std::string& content) {
    disk.write(kSettingsFile, content);
    // The file lies in the current folder, which is searched first, so callers expect INI_CURRENT.
    return INIOpenFile("Listwarden.ini", "Listwarden");
  }
  std::string current_dir() {
    char path[DIR_PATH_SIZE] = {};
    HDD_RCV_GetCurrentDir(path);
    return path;
  }

  PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};
};

// The file member holds the content to be written, not a file name.
struct GetIntCase {
  const char* file;
  const char* key;
  int32_t defaultValue, minimum, maximum, expected;
};

// Clamping and falling back are different results: with a minimum of 0 and a default of 9,
// "Last=-3" is a number and gives 0, while "Last=12a" is not one and gives 9.
TEST_F(IniStore, GetIntReadsClampsAndFallsBack) {
  const GetIntCase cases[] = {
      {"Mode=1\r\nLast=250\r\n", "Last", 0, 0, 1000, 250},
      {"Mode=1\r\nLast=250\r\n", "last", 0, 0, 100, 100},  // any case; clamped
      {"#Last=5\r\nLast=7\r\n", "Last", 0, 0, 1000, 7},    // commented entry passed over
      {";Last=5\r\nLast=7\r\n", "Last", 0, 0, 1000, 7},
      {"; Last=5\r\nLast=7\r\n", "Last", 0, 0, 1000, 5},   // only a directly preceding mark counts
      {"Last=-3\r\n", "Last", 9, 0, 1000, 0},
      {"Last=-3\r\n", "Last", 9, -10, 1000, -3},
      {"Last=-\r\n", "Last", 9, 0, 1000, 9},
      {"Last=12a\r\n", "Last", 9, 0, 1000, 9},
      {"Last=\r\n", "Last", 9, 0, 1000, 9},
      {"Last= 5\r\n", "Last", 9, 0, 1000, 9},
      {"Last=5-\r\n", "Last", 9, 0, 1000, 9},
      {"Last 5\r\n", "Last", 9, 0, 1000, 9},
      {"Other=1\r\n", "Last", 9, 0, 1000, 9},
      {"Last=5", "Last", 9, 0, 1000, 5},                      // no line break at the end
      {"Last=5\nMode=1\n", "Mode", 9, 0, 1000, 1},             // LF alone
      {"Last=5\nMode=1\r\n", "Last", 9, 0, 1000, 5},           // an LF line before a CR LF one
      // CR lines followed by a CR LF line (an entry the store appended): each CR ends its entry.
      {"Mode=1\rLast=40\rDBVer=94\rMagic=12\r\n", "Last", 9, 0, 1000, 40},
      {"Mode=1\rLast=40\rDBVer=94\rMagic=12\r\n", "DBVer", 9, 0, 1000, 94},
      // 12 digits: 11 are examined, the run converts to 4294967295, which is -1, clamped to 0.
      {"Magic=123456789012\r\n", "Magic", 7, 0, 999999999, 0},
      {"Magic=123456789012\r\n", "Magic", 7, -5, 999999999, -1},
      {"Magic=4294967295\r\n", "Magic", 7, -5, 999999999, -1},
      {"Magic=73859462\r\n", "Magic", 0, 0, 999999999, 73859462},
      {"XLast=3\r\n", "Last", 9, 0, 1000, 3},                 // found inside a longer key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(open(c.file), INI_CURRENT);
    EXPECT_EQ(INIGetInt(c.key, c.defaultValue, c.minimum, c.maximum), c.expected);
    // The buffer is global, so each case closes it before the next file is opened.
    INICloseFile();
  }
  // A null key gives 0, not the default of 5.
  EXPECT_EQ(INIGetInt(nullptr, 5, 0, 10), 0);
}

struct SetCase {
  const char* file;
  const char* key;
  const char* value;
  const char* expected;
};

// A replaced line takes the key as the caller spells it and keeps its own line ending; an appended
// line ends in CR LF. A commented-out entry doesn't count as present, so the key is appended after
// it.
TEST_F(IniStore, SetStringReplacesInPlaceOrAppends) {
  const SetCase cases[] = {
      {"MODE=1\r\nLast=2\r\n", "mode", "0", "mode=0\r\nLast=2\r\n"},  // the caller's spelling
      {"Mode=1\r\nLast=2\r\n", "Last", "1000", "Mode=1\r\nLast=1000\r\n"},
      {"Mode=1\r\n", "Last", "3", "Mode=1\r\nLast=3\r\n"},
      {"Mode=1", "Last", "3", "Mode=1\r\nLast=3\r\n"},                  // break added on open
      {"", "Last", "3", "\r\nLast=3\r\n"},                              // empty file reads as CR LF
      {"#Last=1\r\n", "Last", "3", "#Last=1\r\nLast=3\r\n"},
      {"Last=1\nMode=0\n", "Last", "22", "Last=22\nMode=0\n"},
      {"Last=1\rDBVer=94\rMagic=12\r\n", "Last", "2", "Last=2\rDBVer=94\rMagic=12\r\n"},  // later lines kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(open(c.file), INI_CURRENT);
    INISetString(c.key, c.value);
    // The whole buffer is compared, so damage to neighbouring lines would show too.
    EXPECT_STREQ(INIBuffer, c.expected);
    INICloseFile();
  }
}

TEST_F(IniStore, NewBufferGrowsOneStepAtMost) {
  // A missing file is not an error: the store opens with an empty buffer, ready for entries.
  ASSERT_EQ(INIOpenFile("Missing.ini", "Listwarden"), INI_NEW);
  EXPECT_EQ(BufferSize, 512u);
  EXPECT_STREQ(INIBuffer, "");
  // The entry takes 5 + 600 + 2 = 607 characters, which 512 bytes can't hold, so the buffer grows
  // to 1024.
  const std::string fits(600, 'v');
  INISetString("Long", fits.c_str());
  EXPECT_EQ(BufferSize, 1024u);
  EXPECT_EQ(std::string(INIBuffer), "Long=" + fits + "\r\n");
  // 1,500 more characters would need more than one more step (past 2,048): nothing changes.
  const std::string tooLong(1500, 'w');
  // This entry alone takes 6 + 1500 + 2 = 1508 characters, 2115 with the text already there.
  INISetString("Other", tooLong.c_str());
  EXPECT_EQ(BufferSize, 1024u);
  EXPECT_EQ(std::string(INIBuffer), "Long=" + fits + "\r\n");
  // The refused entry does no lasting harm: a short one that fits is still appended.
  INISetInt("Last", -42);
  EXPECT_EQ(std::string(INIBuffer), "Long=" + fits + "\r\nLast=-42\r\n");
}

TEST_F(IniStore, OpenSizesTheBufferToTheFile) {
  const std::string content = std::string(1000, 'x') + "\r\nLast=1\r\n";
  ASSERT_EQ(open(content), INI_CURRENT);
  // The content is 1000 + 2 + 6 + 2 = 1010 characters. 1010 / 512 is 1 in whole numbers, plus 2
  // makes 3 blocks, or 1536 bytes.
  EXPECT_EQ(BufferSize, (content.size() / 512 + 2) * 512);
  EXPECT_EQ(INIGetInt("Last", 0, 0, 10), 1);
  INICloseFile();
  EXPECT_EQ(INIBuffer, nullptr);
  EXPECT_EQ(BufferSize, 0u);
  INICloseFile();  // harmless when closed

  // The file is still on the disk, so the failure comes from the allocation alone and must give
  // INI_FAILED, not INI_NEW.
  disk.receiver().fail_allocation(1);
  EXPECT_EQ(INIOpenFile("Listwarden.ini", "Listwarden"), INI_FAILED);
  EXPECT_EQ(INIBuffer, nullptr);
  EXPECT_EQ(BufferSize, 0u);
  // The depth is back at -1, so the failed open left no saved folder on the stack.
  EXPECT_EQ(RCVDirStackDepth, -1);
}

// A successful locate also makes the folder of the file the current one, which is why the test
// returns to the Import folder before most calls.
TEST_F(IniStore, LocatePrefersCurrentThenTheDeepestFolder) {
  disk.write("/ProgramFiles/Listwarden.ini", "a=1\r\n");
  disk.write("/ProgramFiles/Settings/Listwarden.ini", "a=1\r\n");
  ASSERT_TRUE(HDD_ChangeDir("/ProgramFiles/Settings/Listwarden/Import"));
  EXPECT_EQ(INILocateFile("Listwarden.ini", "Listwarden"), INI_SETTINGS);
  EXPECT_EQ(current_dir(), "/ProgramFiles/Settings");

  disk.write(kSettingsFile, "a=1\r\n");
  ASSERT_TRUE(HDD_ChangeDir("/ProgramFiles/Settings/Listwarden/Import"));
  EXPECT_EQ(INILocateFile("Listwarden.ini", "Listwarden"), INI_PROGRAM);
  EXPECT_EQ(current_dir(), kProgramFolder);
  // The previous call moved into the program folder, so the same file is now reported as being in
  // the current one.
  EXPECT_EQ(INILocateFile("Listwarden.ini", "Listwarden"), INI_CURRENT);

  // A program folder given as a path is not searched.
  ASSERT_TRUE(HDD_ChangeDir("/ProgramFiles/Settings/Listwarden/Import"));
  // The program folder does hold the file at this point, but the leading slash rules it out and
  // the search ends in Settings.
  EXPECT_EQ(INILocateFile("Listwarden.ini", "/Listwarden"), INI_SETTINGS);

  ASSERT_TRUE(HDD_ChangeDir("/ProgramFiles/Settings/Listwarden/Import"));
  // A search without a result leaves the current folder as it was.
  EXPECT_EQ(INILocateFile("Nowhere.ini", "Listwarden"), INI_FAILED);
  EXPECT_EQ(current_dir(), "/ProgramFiles/Settings/Listwarden/Import");
}

// Opening and saving return to the folder they were called from, unlike INILocateFile, which stays
// where it found the file.
TEST_F(IniStore, OpenAndSaveLeaveTheCurrentFolder) {
  disk.write("/ProgramFiles/Settings/Listwarden.ini", "Last=4\r\n");
  ASSERT_TRUE(HDD_ChangeDir("/ProgramFiles/Settings/Listwarden/Import"));
  ASSERT_EQ(INIOpenFile("Listwarden.ini", "Other"), INI_SETTINGS);
  EXPECT_EQ(current_dir(), "/ProgramFiles/Settings/Listwarden/Import");
  EXPECT_EQ(INISaveFile("Listwarden.ini", INI_SETTINGS, "Other"), 1);
  EXPECT_EQ(current_dir(), "/ProgramFiles/Settings/Listwarden/Import");
  EXPECT_EQ(RCVDirStackDepth, -1);
}

TEST_F(IniStore, SaveWritesToEachLocationAndKeepsUnknownLines) {
  ASSERT_EQ(open("; kept comment\r\nMode=1\r\nCustom=text here\r\n"), INI_CURRENT);
  // Mode exists and is changed in its place; Last is new and goes to the end. The comment and the
  // Custom line pass through unchanged.
  INISetInt("Mode", 0);
  INISetInt("Last", 12);
  const std::string expected = "; kept comment\r\nMode=0\r\nCustom=text here\r\nLast=12\r\n";
  EXPECT_EQ(INISaveFile("Listwarden.ini", INI_CURRENT, "Listwarden"), 1);
  EXPECT_EQ(disk.read(kSettingsFile), expected);
  EXPECT_FALSE(disk.exists(std::string(kSettingsFile) + ".tmp"));

  // This also removes the folder the test is standing in, so the next save has to build the path
  // again from the top.
  std::filesystem::remove_all(disk.on_disk("/ProgramFiles/Settings"));
  EXPECT_EQ(INISaveFile("Listwarden.ini", INI_PROGRAM, "Listwarden"), 1);  // folders created
  EXPECT_EQ(disk.read(kSettingsFile), expected);
  EXPECT_EQ(INISaveFile("Listwarden.ini", INI_SETTINGS, "Listwarden"), 1);
  EXPECT_EQ(disk.read("/ProgramFiles/Settings/Listwarden.ini"), expected);
  // These three codes all write to the ProgramFiles folder.
  for (int code : {INI_FAILED, INI_NEW, INI_PROGRAMFILES}) {
    // Removed before each save, so that a file from the previous code can't satisfy the check.
    std::filesystem::remove(disk.on_disk("/ProgramFiles/Listwarden.ini"));
    EXPECT_EQ(INISaveFile("Listwarden.ini", code, "Listwarden"), 1);
    EXPECT_EQ(disk.read("/ProgramFiles/Listwarden.ini"), expected);
  }
}

TEST_F(IniStore, SaveRefusesBadLocationsAndWritesNothing) {
  EXPECT_EQ(INISaveFile("Listwarden.ini", INI_CURRENT, "Listwarden"), 0);  // nothing open
  ASSERT_EQ(INIOpenFile("Listwarden.ini", "Listwarden"), INI_NEW);
  // Gives the buffer something to write, so the refusals below are due to their arguments.
  INISetInt("Last", 1);
  EXPECT_EQ(INISaveFile("Listwarden.ini", INI_PROGRAM, ""), 0);
  EXPECT_EQ(INISaveFile("Listwarden.ini", INI_PROGRAM, nullptr), 0);
  // Neither 6 nor -1 is a location code.
  EXPECT_EQ(INISaveFile("Listwarden.ini", 6, "Listwarden"), 0);
  EXPECT_EQ(INISaveFile("Listwarden.ini", -1, "Listwarden"), 0);
  // A refused save doesn't fall back to another folder either.
  EXPECT_FALSE(disk.exists(kSettingsFile));
  EXPECT_FALSE(disk.exists("/ProgramFiles/Listwarden.ini"));
}

// A disk that takes no more data: every write fails.
dword failing_write(const void*, dword, dword, RcvFile*) { return 0; }

TEST_F(IniStore, FailedWriteKeepsTheOldFile) {
  ASSERT_EQ(open("Last=40\r\n"), INI_CURRENT);
  INISetInt("Last", 41);
  auto* const realWrite = RCV_Hdd_Fwrite;
  RCV_Hdd_Fwrite = &failing_write;
  EXPECT_EQ(INISaveFile("Listwarden.ini", INI_CURRENT, "Listwarden"), 0);
  RCV_Hdd_Fwrite = realWrite;
  // The old text survives a failed write, and no temporary file stays behind.
  EXPECT_EQ(disk.read(kSettingsFile), "Last=40\r\n");
  EXPECT_FALSE(disk.exists(std::string(kSettingsFile) + ".tmp"));
}

TEST(IniSearch, StricstrIgnoresCaseOfLettersOnly) {
  const char text[] = "abc=1\r\nLAST=2";
  // "abc=1" and its line break take 7 characters, so LAST starts at index 7 and its value is at
  // index 12.
  EXPECT_EQ(stricstr(text, "last="), text + 7);
  EXPECT_EQ(stricstr(text, "C=1"), text + 2);
  EXPECT_EQ(stricstr(text, "2"), text + 12);  // a match on the last character
  EXPECT_EQ(stricstr(text, "last=3"), nullptr);
  // An empty search text finds nothing, whereas strstr would return the start of the text.
  EXPECT_EQ(stricstr(text, ""), nullptr);
  EXPECT_EQ(stricstr("", "a"), nullptr);
}

TEST(IniSearch, FindStartEndWithoutBufferOrLengthFindsNothing) {
  // Neither pointer starts as null, so the checks prove that the function sets both even when it
  // finds nothing.
  char* start = reinterpret_cast<char*>(1);
  char* end = reinterpret_cast<char*>(1);
  INIFindStartEnd("Last=", &start, &end, 10);
  EXPECT_EQ(start, nullptr);
  EXPECT_EQ(end, nullptr);
}

}  // namespace
