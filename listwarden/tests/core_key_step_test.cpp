// The key step's routing: user presence, open dialogs, the menu sub-state's hidden keys, a
// receiver state that drops the info window, the choice keys, and the info window's answers.

#include <gtest/gtest.h>

#include <vector>

#include "core/entry.h"
#include "core/key_step.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "support/plugin_receiver.h"
#include "update/learn_mode.h"
#include "update/walk.h"

using listwarden::testing::PluginDisk;
using listwarden::testing::PluginReceiver;

namespace {

constexpr dword kConsumed = 0;

class KeyRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(box.start()) << box.problem() << box.console();
    if (dialogisActive != -1) HideDialogWindow();
    exitTick = 0;
    box.receiver().set_state(0, 31);
  }
  PluginReceiver box;
};

TEST(KeyUserPresence, CodesUpTo104857CountAsAUser) {
  PluginDisk disk;
  disk.boot = rcvemu::BootReason::timer;
  PluginReceiver box(disk);
  ASSERT_TRUE(box.start()) << box.problem();
  ASSERT_EQ(usetype, 0u);
  box.press(104858);
  EXPECT_EQ(usetype, 0u);
  EXPECT_EQ(box.log().find("User interaction"), std::string::npos);
  box.press(104857);
  EXPECT_EQ(usetype, 1u);
  EXPECT_NE(box.log().find(" -> User interaction detected, change into Activemode\r\n"), std::string::npos);
}

TEST_F(KeyRouting, DialogPassesKeysOtherThanOkAndExit) {
  DisplayDialogWindow(DIALOG_OLD_FIRMWARE);
  EXPECT_EQ(box.press(KEY_UP), KEY_UP);
  EXPECT_EQ(dialogisActive, DIALOG_OLD_FIRMWARE);
  EXPECT_EQ(exitTick, 0u);
}

struct DialogAnswer {
  int kind;
  dword key;
  bool exitRequest;
  bool powerDown;
};

class DialogAnswers : public KeyRouting, public ::testing::WithParamInterface<DialogAnswer> {};

// Every answer closes the dialog; only OK on the restart question powers down instead of ending.
TEST_P(DialogAnswers, CloseTheDialog) {
  const DialogAnswer& a = GetParam();
  DisplayDialogWindow(a.kind);
  EXPECT_EQ(box.press(a.key), kConsumed);
  EXPECT_EQ(dialogisActive, -1);
  EXPECT_EQ(exitTick != 0, a.exitRequest);
  EXPECT_EQ(box.receiver().powered_down(), a.powerDown);
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogAnswers,
                         ::testing::Values(DialogAnswer{DIALOG_NO_FIRMWARE, KEY_OK, true, false},
                                           DialogAnswer{DIALOG_OLD_FIRMWARE, KEY_EXIT, true, false},
                                           DialogAnswer{DIALOG_TUNER_LISTS, KEY_OK, true, false},
                                           DialogAnswer{DIALOG_RESTART, KEY_EXIT, true, false},
                                           DialogAnswer{DIALOG_RESTART, KEY_OK, false, true}));

// Events the plug-in raises, recorded before the receiver delivers them.
std::vector<dword> g_raised;
decltype(RCV_GenerateEvent) g_realGenerate = nullptr;
int RecordingGenerate(word event, dword param1, dword param2) {
  g_raised.insert(g_raised.end(), {event, param1, param2});
  return g_realGenerate(event, param1, param2);
}

class KeyMenu : public ::testing::Test {
 protected:
  void SetUp() override { g_raised.clear(); }
};

// Both hidden keys leave the menu by raising Exit.
TEST_F(KeyMenu, ResetKeyClearsTheProgressWhateverTheCode) {
  PluginDisk disk;
  disk.settings = "Mode=0\r\nLast=40\r\nDBVer=94\r\n";
  PluginReceiver box(disk);
  ASSERT_TRUE(box.start()) << box.problem();
  box.receiver().set_state(1, 32);
  magic = 0;
  last = 40;
  g_realGenerate = RCV_GenerateEvent;
  RCV_GenerateEvent = RecordingGenerate;
  EXPECT_EQ(box.press(KEY_RESET_PROGRESS), kConsumed);
  RCV_GenerateEvent = g_realGenerate;
  EXPECT_EQ(last, 0);
  EXPECT_NE(box.read("ProgramFiles/Settings/Listwarden/Listwarden.ini").find("Last=0"), std::string::npos);
  EXPECT_EQ(g_raised, (std::vector<dword>{RCV_EVT_KEY, KEY_EXIT, KEY_EXIT}));
}

TEST_F(KeyMenu, LearnKeyWithTheCodeArmsTheLearnMode) {
  PluginReceiver box;
  ASSERT_TRUE(box.start()) << box.problem();
  box.receiver().set_state(1, 32);
  magic = learnModeCode;
  g_realGenerate = RCV_GenerateEvent;
  RCV_GenerateEvent = RecordingGenerate;
  const dword before = box.receiver().tick();
  EXPECT_EQ(box.press(KEY_LEARN_MODE), kConsumed);
  RCV_GenerateEvent = g_realGenerate;
  EXPECT_EQ(learntick, before + 20);
  EXPECT_EQ(g_raised, (std::vector<dword>{RCV_EVT_KEY, KEY_EXIT, KEY_EXIT}));
}

// Outside the normal picture any key drops the info window and goes to the receiver.
TEST_F(KeyRouting, OtherReceiverStateClosesTheInfoWindow) {
  action = WALK_ASK_INSERT;
  ShowInfo(INFO_SERVICE_INSERT, 0);
  box.receiver().set_state(5, 0);
  EXPECT_EQ(box.press(KEY_UP), KEY_UP);
  EXPECT_EQ(infoisActive, 0);
  EXPECT_EQ(action, 0);
}

TEST_F(KeyRouting, MenuSubStatePassesOtherKeysOnToTheStateTest) {
  action = WALK_ASK_FREQUENCY;
  ShowInfo(INFO_FREQUENCY_CHANGE, 0);
  box.receiver().set_state(1, 32);
  EXPECT_EQ(box.press(KEY_OK), KEY_OK);
  EXPECT_EQ(infoisActive, 0);
}

TEST_F(KeyRouting, CursorKeysActInChoiceMode) {
  action = WALK_ASK_INSERT;
  ShowInfo(INFO_SERVICE_INSERT, 0);
  totalchannels = 9;
  channel = 3;
  EXPECT_EQ(box.press(KEY_DOWN), kConsumed);
  EXPECT_EQ(channel, 4);
  action = WALK_ASK_FREQUENCY;  // a frequency change has no cursor
  EXPECT_EQ(box.press(KEY_DOWN), KEY_DOWN);
  EXPECT_EQ(channel, 4);
}

TEST_F(KeyRouting, ModeKeySwitchesOnlyWhileInsertingOrReplacing) {
  action = WALK_ASK_INSERT;
  ShowInfo(INFO_SERVICE_INSERT, 0);
  EXPECT_EQ(box.press(KEY_MODE), kConsumed);
  EXPECT_EQ(action, 4);
  action = WALK_IDLE;
  addmode = 1;  // a learn page: choice mode, but no insert/replace switch
  EXPECT_EQ(box.press(KEY_MODE), KEY_MODE);
}

TEST_F(KeyRouting, OkTurnsTheLearnPages) {
  addmode = 1;
  ShowInfo(INFO_LEARN_OLD_SERVICE, 0);
  EXPECT_EQ(box.press(KEY_OK), kConsumed);
  EXPECT_EQ(addmode, 2);
  addmode = 3;
  EXPECT_EQ(box.press(KEY_OK), kConsumed);
  EXPECT_EQ(addmode, 4);
}

TEST_F(KeyRouting, InfoWindowSkipsAndPassesUnknownKeys) {
  action = WALK_ASK_FREQUENCY;
  ShowInfo(INFO_FREQUENCY_CHANGE, 0);
  EXPECT_EQ(box.press(KEY_UP), KEY_UP);
  EXPECT_EQ(box.press(KEY_SKIP), kConsumed);
  EXPECT_EQ(action, 3);
}

TEST_F(KeyRouting, StopEventClosesBothWindows) {
  action = WALK_ASK_FREQUENCY;
  ShowInfo(INFO_FREQUENCY_CHANGE, 0);
  DisplayDialogWindow(DIALOG_TUNER_LISTS);
  EXPECT_EQ(box.receiver().send_event(RCV_EVT_STOP, 77, 0), 77u);
  EXPECT_EQ(dialogisActive, -1);
  EXPECT_EQ(infoisActive, 0);
}

}  // namespace
