// The key hook in the firmware's plug-in table: translation for remote type 2, flags, answers,
// pass-through of other events, install and removal.

#include <gtest/gtest.h>

#include <vector>

#include "platform/firmware_exports.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"
#include "platform/key_hook.h"
#include "support/settings_support.h"

namespace {

using listwarden::testing::DiskLayout;
using listwarden::testing::PluginReceiver;
using settings_test::FirmwareFile;
using settings_test::kTestSystemId;

// Sends events through the emulated firmware and checks what reaches a plug-in's handler and what
// goes back. A recording handler sits in the plug-in table, KeyTranslate replaces it with the
// hook, and the hook passes events on to it, with key codes translated when the firmware file
// gives remote type 2. Events and the handler's answer live in globals, because the handler is a
// plain function; SetUp resets them. The firmware file has to be on the disk before KeyTranslate,
// which takes the remote type from it.
struct Event {
  dword event, param1, param2;
};
std::vector<Event> g_seen;
// What the recording handler returns; a test changes it to see how the hook turns it into the
// firmware's answer.
dword g_answer = 1;

dword recording_handler(dword event, dword param1, dword param2) {
  g_seen.push_back({event, param1, param2});
  return g_answer;
}

class KeyHook : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_answer = 1;
    // KeyTranslate installs the hook only if this word already holds the handler passed to it, so
    // the table has to be prepared first.
    handler_word() = reinterpret_cast<RcvTaskWord>(&recording_handler);
  }
  void install_model(uint32_t remoteType) {
    FirmwareFile file;
    file.models = {{kTestSystemId, "Box", ST_QMXS, remoteType, 2}};
    disk.write("/ProgramFiles/FirmwareQMX.dat", file.bytes());
  }
  // Picks the current plug-in's row and, within it, the handler word. Returning a reference lets
  // tests both read the word and overwrite it.
  static RcvTaskWord& handler_word() {
    return FIS_vRCVTable()[*FIS_vCurRcvTask() * RCV_TASK_WORDS + RCV_TASK_HANDLER_WORD];
  }
  // The fixed second parameter 7 lets a test check that the hook hands it on unchanged.
  dword key(dword param1) { return disk.receiver().send_event(RCV_EVT_KEY, param1, 7); }

  PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};
};

// A code is looked up once and the result is not looked up again. 65573 becomes 65605 although
// 65605 has its own row leading to 65604, and repeating the lookup would swap 65572 and 65608
// forever.
TEST_F(KeyHook, RemoteTypeTwoTranslatesOneStep) {
  install_model(2);
  ASSERT_EQ(KeyTranslate(1, &recording_handler), 1);
  EXPECT_EQ(RemoteType, 2);
  const dword table[][2] = {
      {65572, 65608}, {65573, 65605}, {65574, 65606}, {65598, 65609}, {65599, 65607},
      {65605, 65604}, {65607, 65599}, {65608, 65572}, {65609, 65573}, {65610, 65574},
      {65606, 65606}, {65604, 65604}, {65566, 65566},  // not in the table: unchanged
  };
  for (const auto& row : table) {
    g_seen.clear();
    EXPECT_EQ(key(row[0]), row[0]);  // the firmware gets the key as the remote sent it
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].event, dword(RCV_EVT_KEY));
    EXPECT_EQ(g_seen[0].param1, row[1]) << row[0];
    EXPECT_EQ(g_seen[0].param2, 7u);
  }
}

// 65572 is 0x10024, so bit 16 belongs to the key code and the flags begin at bit 17. The lookup
// must mask the flags off and put them back on 65608; comparing the whole word would find no row.
TEST_F(KeyHook, FlagsAboveTheKeyCodeSurvive) {
  install_model(2);
  ASSERT_EQ(KeyTranslate(1, &recording_handler), 1);
  const dword flagged = (1u << 17) | (1u << 30) | 65572;
  EXPECT_EQ(key(flagged), flagged);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].param1, (1u << 17) | (1u << 30) | 65608);
}

// For keys the handler's answer acts as yes or no: 5 gives the key itself back to the firmware and
// 0 gives 0. Other events return the handler's number as it is, here 9.
TEST_F(KeyHook, AnswersFollowTheHandler) {
  install_model(1);
  ASSERT_EQ(KeyTranslate(1, &recording_handler), 1);
  g_answer = 5;
  EXPECT_EQ(key(65572), 65572u);
  EXPECT_EQ(g_seen.back().param1, 65572u);  // remote type 1: unchanged
  g_answer = 0;
  EXPECT_EQ(key(65572), 0u);
  // Other events reach the handler with their low 16 bits and give its own result.
  g_answer = 9;
  EXPECT_EQ(disk.receiver().send_event(0x10000u | RCV_EVT_IDLE, 3, 4), 9u);
  EXPECT_EQ(g_seen.back().event, dword(RCV_EVT_IDLE));
  EXPECT_EQ(g_seen.back().param1, 3u);
}

TEST_F(KeyHook, InstallOnceAndRemoveRestoresTheHandler) {
  // Without a firmware file the remote type stays 1 and the hook is still installed.
  EXPECT_EQ(KeyTranslate(1, &recording_handler), 1);
  EXPECT_EQ(RemoteType, 1);
  EXPECT_EQ(handler_word(), reinterpret_cast<RcvTaskWord>(&KeyTranslateHook));
  // Installing twice and removing twice both return 0, so a caller can tell whether its call
  // changed the table.
  EXPECT_EQ(KeyTranslate(1, &recording_handler), 0);
  EXPECT_EQ(KeyTranslate(0, &recording_handler), 1);
  EXPECT_EQ(handler_word(), reinterpret_cast<RcvTaskWord>(&recording_handler));
  EXPECT_EQ(Original_RCV_EventHandler, nullptr);
  EXPECT_EQ(KeyTranslate(0, &recording_handler), 0);
  // The hook is already out at this point, so the null handler alone causes this refusal.
  EXPECT_EQ(KeyTranslate(1, nullptr), 0);
}

// Only its address matters: it stands for a handler that is not the one passed to KeyTranslate.
dword other_handler(dword, dword param1, dword) { return param1; }

TEST_F(KeyHook, AForeignHandlerWordIsLeftAlone) {
  handler_word() = reinterpret_cast<RcvTaskWord>(&other_handler);
  EXPECT_EQ(KeyTranslate(1, &recording_handler), 0);
  EXPECT_EQ(handler_word(), reinterpret_cast<RcvTaskWord>(&other_handler));
}

// GetBoxelString compares the low 16 bits, but this match takes the whole id. With bit 16 set the
// record does not apply, so the type stays 1 instead of 2, and the hook is installed all the same.
TEST_F(KeyHook, ModelMatchUsesTheFullSystemId) {
  install_model(2);
  disk.set_system_id(0x10000u | kTestSystemId);
  EXPECT_EQ(KeyTranslate(1, &recording_handler), 1);
  EXPECT_EQ(RemoteType, 1);
}

}  // namespace
