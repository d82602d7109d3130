// The learn pages' keys, and how the learn mode and the update walk keep out of each other's way:
// they share the record buffers and the info window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/timers.h"
#include "display/info_window.h"
#include "update/download.h"
#include "update/walk.h"
#include "update_test_learn.h"

using listwarden::testing::record_bytes;
using listwarden::testing::record_of;
using listwarden::testing::RecordSpec;

namespace {

class LearnPages : public ::testing::Test, public listwarden::testing::LearnReceiver {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(boot("http://127.0.0.1:9")); }
  // Two new-service records waiting in Import, none read yet.
  void records_waiting() {
    RecordSpec draft;
    draft.oldService = record_of(71, "Gone ");
    draft.newService = record_of(72, "New ");
    box().write(box().program("Import/1.dat"), record_bytes(draft));
    box().write(box().program("Import/2.dat"), record_bytes(draft));
    last = 0;
    newlast = 2;
  }
};

TEST_F(LearnPages, CursorCoversTheTvListAndOkTurnsThePage) {
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(infoisActive, 1);
  EXPECT_EQ(press(KEY_UP), 0u);
  EXPECT_EQ(channel, 9) << "a learn page ends at the last service";
  EXPECT_EQ(press(KEY_DOWN), 0u);
  EXPECT_EQ(channel, 0);
  EXPECT_EQ(press(KEY_TEN_DOWN), 0u);
  EXPECT_EQ(channel, 0) << "ten down from 0 passes 9";
  press(KEY_DOWN);
  EXPECT_EQ(press(KEY_OK), 0u);
  run(1);
  EXPECT_EQ(addmode, 2);
  EXPECT_EQ(channel, 1) << "page 2 starts where page 1 left the cursor";
  EXPECT_EQ(press(KEY_EXIT), 0u);
  EXPECT_EQ(addmode, 0);
  EXPECT_EQ(infoisActive, 0);
  run(2);
  EXPECT_EQ(exitTick, 0u) << "the learn code keeps the program";
  EXPECT_FALSE(box().receiver().stopped());
}

// While a learn page is up, or a learn timer armed, the walk reads no record into the buffers.
TEST_F(LearnPages, NoRecordIsReadWhileTheLearnModeIsBusy) {
  ASSERT_NO_FATAL_FAILURE(open());
  records_waiting();
  run(10);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(action, 0);
  press(KEY_EXIT);
  hidetick = box().receiver().tick() + 5;  // as after a learn result
  run(3);
  EXPECT_EQ(last, 0);
  run(10);
  EXPECT_EQ(last, 1) << "once the learn mode is idle the walk goes on";
  EXPECT_EQ(action, 2);
}

// The learn key's timer waits while an update question is up and opens the mode once it is done.
TEST_F(LearnPages, LearnModeWaitsForTheRecordUnderWay) {
  records_waiting();
  run(1);
  ASSERT_EQ(action, 2);
  learntick = box().receiver().tick() + 2;
  run(10);
  EXPECT_EQ(addmode, 0);
  EXPECT_EQ(action, 2);
  press(KEY_SKIP);
  run(3);
  EXPECT_EQ(addmode, 1);
  EXPECT_EQ(last, 1) << "record 2 waits for the learn mode";
}

}  // namespace
