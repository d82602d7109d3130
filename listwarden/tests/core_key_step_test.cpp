// The key step's routing: user presence, then one table of what each key does in each state of
// the plug-in (open dialog, the menu sub-state's hidden keys, a receiver state that drops the info
// window, choice mode, learn pages, the info window's answers), and the stop event.

#include <gtest/gtest.h>

#include <vector>

#include "core/entry.h"
#include "core/key_step.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "support/function_override.h"
#include "support/plugin_receiver.h"
#include "update/learn_mode.h"
#include "update/walk.h"

using listwarden::testing::FunctionOverride;
using listwarden::testing::PluginDisk;
using listwarden::testing::PluginReceiver;

namespace {

constexpr dword kConsumed = 0;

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

// Events the plug-in raises during a key, recorded before the receiver delivers them.
std::vector<dword> g_raised;
decltype(RCV_GenerateEvent) g_realGenerate = nullptr;
int RecordingGenerate(word event, dword param1, dword param2) {
  g_raised.insert(g_raised.end(), {event, param1, param2});
  return g_realGenerate(event, param1, param2);
}

// The receiver's tick when the key came.
dword g_pressTick = 0;

// States of the plug-in before the key.

template <int kind>
void DialogOpen(PluginReceiver&) {
  DisplayDialogWindow(kind);
}

void FrequencyQuestion(PluginReceiver&) {
  action = WALK_ASK_FREQUENCY;
  ShowInfo(INFO_FREQUENCY_CHANGE, 0);
}

void InsertQuestion(PluginReceiver&) {
  action = WALK_ASK_INSERT;
  ShowInfo(INFO_SERVICE_INSERT, 0);
}

void InsertQuestionInOtherReceiverState(PluginReceiver& box) {
  InsertQuestion(box);
  box.receiver().set_state(5, 0);
}

void FrequencyQuestionInMenu(PluginReceiver& box) {
  FrequencyQuestion(box);
  box.receiver().set_state(1, 32);
}

void InsertChoiceOnNine(PluginReceiver& box) {
  InsertQuestion(box);
  totalchannels = 9;
  channel = 3;
}

// The insert question's window, but a frequency change under way: it has no cursor.
void InsertWindowOfAFrequencyChange(PluginReceiver& box) {
  InsertChoiceOnNine(box);
  channel = 4;
  action = WALK_ASK_FREQUENCY;
}

// A learn page over the insert question's window: choice mode, but no insert/replace switch.
void LearnPageOverInsertWindow(PluginReceiver& box) {
  InsertQuestion(box);
  action = WALK_IDLE;
  addmode = 1;
}

void LearnPageOne(PluginReceiver&) {
  addmode = 1;
  ShowInfo(INFO_LEARN_OLD_SERVICE, 0);
}

void LearnPageThree(PluginReceiver& box) {
  LearnPageOne(box);
  addmode = 3;
}

void MenuWithProgress(PluginReceiver& box) {
  box.receiver().set_state(1, 32);
  magic = 0;
  last = 40;
}

void MenuWithLearnCode(PluginReceiver& box) {
  box.receiver().set_state(1, 32);
  magic = learnModeCode;
}

// What the key did.

void DialogStaysOpen(PluginReceiver&) {
  EXPECT_EQ(dialogisActive, DIALOG_OLD_FIRMWARE);
  EXPECT_EQ(exitTick, 0u);
}

void DialogClosesAndEnds(PluginReceiver& box) {
  EXPECT_EQ(dialogisActive, -1);
  EXPECT_NE(exitTick, 0u);
  EXPECT_FALSE(box.receiver().powered_down());
}

void DialogClosesAndPowersDown(PluginReceiver& box) {
  EXPECT_EQ(dialogisActive, -1);
  EXPECT_EQ(exitTick, 0u);
  EXPECT_TRUE(box.receiver().powered_down());
}

// Both hidden keys leave the menu by raising Exit.
void ExitRaised() { EXPECT_EQ(g_raised, (std::vector<dword>{RCV_EVT_KEY, KEY_EXIT, KEY_EXIT})); }

void ProgressCleared(PluginReceiver& box) {
  EXPECT_EQ(last, 0);
  EXPECT_NE(box.read("ProgramFiles/Settings/Listwarden/Listwarden.ini").find("Last=0"), std::string::npos);
  ExitRaised();
}

void LearnModeArmed(PluginReceiver&) {
  EXPECT_EQ(learntick, g_pressTick + 20);
  ExitRaised();
}

void QuestionDropped(PluginReceiver&) {
  EXPECT_EQ(infoisActive, 0);
  EXPECT_EQ(action, 0);
}

void InfoWindowClosed(PluginReceiver&) { EXPECT_EQ(infoisActive, 0); }
void CursorOnFour(PluginReceiver&) { EXPECT_EQ(channel, 4); }
void SwitchedToReplacing(PluginReceiver&) { EXPECT_EQ(action, 4); }
void OnLearnPageTwo(PluginReceiver&) { EXPECT_EQ(addmode, 2); }
void UploadDue(PluginReceiver&) { EXPECT_EQ(addmode, 4); }
void RecordSkipped(PluginReceiver&) { EXPECT_EQ(action, 3); }
void NoCheck(PluginReceiver&) {}

struct KeyRoute {
  const char* name;
  void (*before)(PluginReceiver&);  // the plug-in's state when the key comes
  dword key;
  bool passedOn;                    // the key goes on to the receiver; else the plug-in consumed it
  void (*effect)(PluginReceiver&);
};

const KeyRoute kRoutes[] = {
    // An open dialog takes OK and Exit, and every answer closes it; only OK on the restart
    // question powers down instead of ending.
    {"DialogPassesOtherKeys", DialogOpen<DIALOG_OLD_FIRMWARE>, KEY_UP, true, DialogStaysOpen},
    {"NoFirmwareDialogOk", DialogOpen<DIALOG_NO_FIRMWARE>, KEY_OK, false, DialogClosesAndEnds},
    {"OldFirmwareDialogExit", DialogOpen<DIALOG_OLD_FIRMWARE>, KEY_EXIT, false, DialogClosesAndEnds},
    {"TunerListsDialogOk", DialogOpen<DIALOG_TUNER_LISTS>, KEY_OK, false, DialogClosesAndEnds},
    {"RestartDialogExit", DialogOpen<DIALOG_RESTART>, KEY_EXIT, false, DialogClosesAndEnds},
    {"RestartDialogOk", DialogOpen<DIALOG_RESTART>, KEY_OK, false, DialogClosesAndPowersDown},
    // The menu sub-state's hidden keys: the reset whatever the code, the learn mode with it.
    {"MenuResetKeyClearsTheProgress", MenuWithProgress, KEY_RESET_PROGRESS, false, ProgressCleared},
    {"MenuLearnKeyWithTheCodeArmsTheLearnMode", MenuWithLearnCode, KEY_LEARN_MODE, false, LearnModeArmed},
    // Outside the normal picture any key drops the info window and goes to the receiver.
    {"OtherReceiverStateDropsTheQuestion", InsertQuestionInOtherReceiverState, KEY_UP, true, QuestionDropped},
    {"MenuSubStatePassesOtherKeys", FrequencyQuestionInMenu, KEY_OK, true, InfoWindowClosed},
    // Choice mode: the cursor, the insert/replace switch, the learn pages.
    {"ChoiceCursorMoves", InsertChoiceOnNine, KEY_DOWN, false, CursorOnFour},
    {"FrequencyChangeHasNoCursor", InsertWindowOfAFrequencyChange, KEY_DOWN, true, CursorOnFour},
    {"ModeKeySwitchesWhileInserting", InsertQuestion, KEY_MODE, false, SwitchedToReplacing},
    {"ModeKeyOnALearnPagePasses", LearnPageOverInsertWindow, KEY_MODE, true, NoCheck},
    {"OkTurnsLearnPageOne", LearnPageOne, KEY_OK, false, OnLearnPageTwo},
    {"OkOnLearnPageThreeUploads", LearnPageThree, KEY_OK, false, UploadDue},
    // The info window's answers.
    {"InfoWindowPassesUnknownKeys", FrequencyQuestion, KEY_UP, true, NoCheck},
    {"InfoWindowSkips", FrequencyQuestion, KEY_SKIP, false, RecordSkipped},
};

// A started plug-in in the normal picture with nothing open, and Last=40 stored.
class KeyStep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(box.start()) << box.problem() << box.console();
    box.receiver().set_state(0, 31);
  }
  PluginReceiver box{{.settings = "Mode=0\r\nLast=40\r\nDBVer=94\r\n", .settle = true}};
};

class KeyRouting : public KeyStep, public ::testing::WithParamInterface<KeyRoute> {};

TEST_P(KeyRouting, ConsumesOrPassesOnTheKey) {
  const KeyRoute& route = GetParam();
  route.before(box);
  g_raised.clear();
  g_pressTick = box.receiver().tick();
  dword answer = 0;
  {
    FunctionOverride generate(RCV_GenerateEvent, &RecordingGenerate);
    g_realGenerate = generate.original();
    answer = box.press(route.key);
  }
  EXPECT_EQ(answer, route.passedOn ? route.key : kConsumed);
  route.effect(box);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyRouting, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyStep, StopEventClosesBothWindows) {
  action = WALK_ASK_FREQUENCY;
  ShowInfo(INFO_FREQUENCY_CHANGE, 0);
  DisplayDialogWindow(DIALOG_TUNER_LISTS);
  EXPECT_EQ(box.receiver().send_event(RCV_EVT_STOP, 77, 0), 77u);
  EXPECT_EQ(dialogisActive, -1);
  EXPECT_EQ(infoisActive, 0);
}

}  // namespace
