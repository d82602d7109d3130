// The idle step's timers: the exit rule's reverse test, the strict and the at-or-past deadlines,
// the download check waiting for an open dialog, and the message bar's restart.

#include <gtest/gtest.h>

#include "core/message_bar.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "support/plugin_receiver.h"
#include "update/learn_mode.h"

using listwarden::testing::PluginDisk;
using listwarden::testing::PluginReceiver;

namespace {

// A started plug-in with nothing armed, so each test arms only what it looks at.
class IdleTimers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(box.start()) << box.problem() << box.console();
    channelchecktick = 0;
    exitTick = 0;
  }
  dword now() { return box.receiver().tick(); }
  // One idle event at exactly tick t.
  void idle_at(dword t) {
    box.receiver().advance(t - now() - 1);
    box.run_ticks(1);
    ASSERT_EQ(now(), t);
  }
  PluginReceiver box;
};

TEST_F(IdleTimers, ExitRequestFiresOnTheNextIdleEventAndTheStepGoesOn) {
  const dword t = now();
  RequestExit();
  EXPECT_EQ(exitTick, t + 1000);
  ShowLog("bar");
  debugtick = t + 5;  // due in the same idle event: the steps after the exit test still run
  idle_at(t + 5);
  EXPECT_EQ(exitTick, 0u);
  EXPECT_EQ(inforeg, 0u);
  EXPECT_EQ(box.receiver().stop_reason(), rcvemu::StopReason::plugin_exit);
}

TEST_F(IdleTimers, ExitRequestLapsesAfterAThousandTicks) {
  RequestExit();
  idle_at(exitTick);
  EXPECT_FALSE(box.receiver().stopped());
}

TEST_F(IdleTimers, NoRequestNeverExits) {
  box.run_ticks(500);
  EXPECT_FALSE(box.receiver().stopped());
}

TEST_F(IdleTimers, LearnTimerFiresOnlyPastItsTick) {
  const dword t = now() + 10;
  learntick = t;
  idle_at(t);
  EXPECT_EQ(learntick, t);
  EXPECT_EQ(addmode, 0);
  idle_at(t + 1);
  EXPECT_EQ(learntick, 0u);
  EXPECT_EQ(addmode, 1);
}

TEST_F(IdleTimers, InfoTimeoutFiresOnlyPastItsTick) {
  const dword t = now() + 10;
  hidetick = t;
  idle_at(t);
  EXPECT_EQ(hidetick, t);
  idle_at(t + 1);
  EXPECT_EQ(hidetick, 0u);
}

TEST_F(IdleTimers, DownloadCheckWaitsForAnOpenDialog) {
  if (dialogisActive != -1) HideDialogWindow();
  DisplayDialogWindow(DIALOG_OLD_FIRMWARE);
  const dword t = now() + 10;
  channelchecktick = t;
  idle_at(t + 50);
  EXPECT_EQ(channelchecktick, t);
  HideDialogWindow();
  idle_at(t + 51);
  EXPECT_EQ(channelchecktick, 0u);
}

TEST_F(IdleTimers, MessageBarHidesAtItsTick) {
  ShowLog("one");
  const dword due = debugtick;
  EXPECT_EQ(due, now() + 200);
  idle_at(due - 1);
  EXPECT_EQ(inforeg, 1u);
  idle_at(due);
  EXPECT_EQ(inforeg, 0u);
  EXPECT_EQ(debugtick, 0u);
  EXPECT_FALSE(box.receiver().stopped());  // exitrcv is not set
}

// A second bar 100 ticks after the first keeps one region for 200 ticks after the second.
TEST_F(IdleTimers, SecondBarRestartsTheTimeout) {
  ShowLog("one");
  const word region = inforegion;
  idle_at(now() + 100);
  ShowLog("two");
  const dword second = now();
  EXPECT_EQ(inforegion, region);
  idle_at(second + 199);
  EXPECT_EQ(inforeg, 1u);
  idle_at(second + 200);
  EXPECT_EQ(inforeg, 0u);
}

}  // namespace
