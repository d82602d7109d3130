// Folder changes with the UTF-8 retry, the current folder read back from the plug-in table, and
// the 16-entry folder stack.

#include <gtest/gtest.h>

#include <string>

#include "platform/firmware_exports.h"
#include "platform/folders.h"
#include "support/plugin_receiver.h"

using listwarden::testing::PluginReceiver;

// Drives the folder functions against an emulated receiver and checks where they end up. One group
// swaps the platform's folder call for a counting one, so a test can tell how many attempts a
// change took as well as whether it worked. The other group points the plug-in table at a record
// of its own and so decides which path the firmware appears to be in. Both groups alter
// process-wide pointers in SetUp and put them back in TearDown.
extern "C" RcvTaskWord _rcvTask[];
extern "C" uint32_t _curRcvTask;

namespace {

std::string current_folder() {
  char folder[DIR_PATH_SIZE];
  return HDD_RCV_GetCurrentDir(folder) == 0 ? std::string(folder) : std::string("<none>");
}

// Counts the platform's folder changes, then makes them.
int g_changeDirCalls = 0;
// Holds the platform's function while the counting one is installed. It has to be set before the
// first counted call, which goes through it.
decltype(RCV_Hdd_ChangeDir) g_realChangeDir = nullptr;
dword CountingChangeDir(const char* path) {
  ++g_changeDirCalls;
  return g_realChangeDir(path);
}

// The receiver is a member, so it is built before SetUp swaps the call and destroyed after
// TearDown has restored it.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    g_realChangeDir = RCV_Hdd_ChangeDir;
    RCV_Hdd_ChangeDir = CountingChangeDir;
  }
  void TearDown() override { RCV_Hdd_ChangeDir = g_realChangeDir; }
  PluginReceiver box;
};

// The two UTF-8 bytes come back in one number with the lead byte on top. For 0xE4 the upper two
// bits give 0xC3 and the lower six give 0xA4, hence 0xC3A4. ASCII stays a single byte.
TEST(Utf8, CharactersAndStrings) {
  const char a = 0x41, ae = static_cast<char>(0xE4);
  EXPECT_EQ(CharToUTF8(&a), 0x0041);
  EXPECT_EQ(CharToUTF8(&ae), 0xC3A4);
  EXPECT_EQ(CharToUTF8(nullptr), 0);
  char converted[16];
  // The literal is split before "e" because a hex escape would take that letter as another digit.
  StrToUTF8("Gr\xFC\xDF" "e", converted);
  EXPECT_STREQ(converted, "Gr\xC3\xBC\xC3\x9F" "e");
}

// A folder named Settings exists in both places, and the direct platform call makes the root
// current without using up the first HDD_ChangeDir. Ending in /ProgramFiles/Settings therefore
// shows that the first call goes to /ProgramFiles before it resolves a relative path.
TEST(FoldersFirstCall, RelativePathIsTakenInProgramFiles) {
  PluginReceiver box;
  std::filesystem::create_directories(box.on_disk("ProgramFiles/Settings"));
  std::filesystem::create_directories(box.on_disk("Settings"));
  RCV_Hdd_ChangeDir("/");
  EXPECT_EQ(HDD_ChangeDir("Settings"), 1);
  EXPECT_EQ(current_folder(), "/ProgramFiles/Settings");
}

TEST_F(Folders, RefusedLatin1NameIsRetriedAsUtf8) {
  std::filesystem::create_directories(box.on_disk("ProgramFiles/M\xC3\xBC" "ll"));
  g_changeDirCalls = 0;
  EXPECT_EQ(HDD_ChangeDir("/ProgramFiles/M\xFC" "ll"), 1);
  EXPECT_EQ(g_changeDirCalls, 3);  // "/ProgramFiles" first, the Latin-1 form, the UTF-8 form
  EXPECT_EQ(current_folder(), "/ProgramFiles/M\xC3\xBC" "ll");
}

// 128 Latin-1 letters take 257 bytes as UTF-8: no retry, and the platform is not asked.
TEST_F(Folders, Utf8FormTooLongForItsBufferIsNotTried) {
  // Uses up the extra change that the first call makes, so the counts below cover only the
  // attempts for the tested name.
  ASSERT_EQ(HDD_ChangeDir("/ProgramFiles"), 1);
  // 127 letters become 254 bytes plus the terminator, 255 in all, and are tried in both forms.
  // Neither folder exists, so both calls fail and only the count tells the cases apart.
  const std::string fits(127, '\xFC'), tooLong(128, '\xFC');
  g_changeDirCalls = 0;
  EXPECT_EQ(HDD_ChangeDir(fits.c_str()), 0);
  EXPECT_EQ(g_changeDirCalls, 2);
  g_changeDirCalls = 0;
  EXPECT_EQ(HDD_ChangeDir(tooLong.c_str()), 0);
  EXPECT_EQ(g_changeDirCalls, 1);
}

// The depth is the index of the top entry: -1 when empty, 15 when full. A seventeenth push must
// fail without moving it, or the pops would start from a wrong entry.
TEST_F(Folders, StackHoldsSixteenFoldersAndWalksBack) {
  for (int i = 0; i < DIR_STACK_ENTRIES; ++i) {
    const std::string folder = "/ProgramFiles/f" + std::to_string(i);
    std::filesystem::create_directories(box.on_disk(folder.substr(1)));
    ASSERT_EQ(HDD_ChangeDir(folder.c_str()), 1);
    EXPECT_EQ(HDD_RCV_PushDir(), 1) << i;
  }
  EXPECT_EQ(HDD_RCV_PushDir(), 0);
  EXPECT_EQ(RCVDirStackDepth, DIR_STACK_ENTRIES - 1);
  // Leaves the last pushed folder, so that the first pop has to make a real change back to it.
  ASSERT_EQ(HDD_ChangeDir("/ProgramFiles"), 1);
  for (int i = DIR_STACK_ENTRIES - 1; i >= 0; --i) {
    EXPECT_EQ(HDD_RCV_PopDir(), 1);
    EXPECT_EQ(current_folder(), "/ProgramFiles/f" + std::to_string(i));
  }
  // Popping an empty stack must fail before the platform is called; the current folder stays as it
  // was.
  g_changeDirCalls = 0;
  EXPECT_EQ(HDD_RCV_PopDir(), 0);
  EXPECT_EQ(g_changeDirCalls, 0);
}

// The firmware's folder path as the plug-in table shows it: the folder word points to a record
// whose second word points to the Linux path.
class FirmwareFolder : public ::testing::Test {
 protected:
  // Finds the running plug-in's row in the table and redirects its folder word to the record in
  // this fixture. The old word must be restored before the fixture is destroyed, or the table
  // would point to freed memory.
  void SetUp() override {
    entry = &_rcvTask[_curRcvTask * RCV_TASK_WORDS];
    saved = entry[RCV_TASK_FOLDER_WORD];
    entry[RCV_TASK_FOLDER_WORD] = reinterpret_cast<RcvTaskWord>(record);
  }
  void TearDown() override { entry[RCV_TASK_FOLDER_WORD] = saved; }
  // The record stores a bare pointer, so the text is kept in a member. The pointer is good until
  // the next show().
  void show(const std::string& linuxPath) {
    path = linuxPath;
    record[RCV_FOLDER_PATH_WORD] = reinterpret_cast<RcvTaskWord>(path.c_str());
  }
  PluginReceiver box;
  RcvTaskWord* entry = nullptr;
  RcvTaskWord saved = 0;
  RcvTaskWord record[4] = {};
  std::string path;
};

// Dropping the seven characters of "/mnt/hd" keeps the slash behind them. The longer path leaves
// "/" plus 198 letters, 199 characters, the longest form accepted; one more is refused in the next
// test.
TEST_F(FirmwareFolder, CopiesThePathBelowTheMountPoint) {
  show("/mnt/hd/ProgramFiles/Settings");
  EXPECT_EQ(current_folder(), "/ProgramFiles/Settings");
  show("/mnt/hd/" + std::string(198, 'a'));  // 199 characters
  EXPECT_EQ(current_folder(), "/" + std::string(198, 'a'));
}

// Nothing copied means no success, so a push never saves a stale entry.
TEST_F(FirmwareFolder, NoPathMeansFailureAndNoPush) {
  const struct {
    const char* what;
    std::string linuxPath;
  } cases[] = {{"shorter than the mount point", "/mnt"},
               {"only the mount point", "/mnt/hd"},
               {"200 characters", "/mnt/hd/" + std::string(199, 'a')}};
  for (const auto& c : cases) {
    show(c.linuxPath);
    // The buffer starts with text so that the check for an empty string proves the function clears
    // it on failure.
    char folder[DIR_PATH_SIZE] = "stale";
    EXPECT_NE(HDD_RCV_GetCurrentDir(folder), 0) << c.what;
    EXPECT_STREQ(folder, "") << c.what;
    EXPECT_EQ(HDD_RCV_PushDir(), 0) << c.what;
    EXPECT_EQ(RCVDirStackDepth, -1) << c.what;
  }
  // Breaks the chain at its second pointer and then at its first. Either null must make the push
  // fail instead of being followed.
  record[RCV_FOLDER_PATH_WORD] = 0;
  EXPECT_EQ(HDD_RCV_PushDir(), 0);
  entry[RCV_TASK_FOLDER_WORD] = 0;
  EXPECT_EQ(HDD_RCV_PushDir(), 0);
}

}  // namespace
