// The user's walk through the update records: the cursor and its wrap rules, the insert/replace
// switch, apply, skip and cancel, a key in another receiver state, and how the walk ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/entry.h"
#include "core/key_step.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "support/plugin_receiver.h"
#include "update/download.h"
#include "update/learn_mode.h"
#include "update/walk.h"
#include "update_test_image.h"
#include "update_test_service.h"

using listwarden::testing::json;
using listwarden::testing::record_bytes;
using listwarden::testing::three_record_walk;
using listwarden::testing::RecordSpec;
using listwarden::testing::small_image;
using listwarden::testing::ChannelService;
using listwarden::testing::run_rcvemu;
using listwarden::testing::Scratch;
using listwarden::testing::kNoChannelService;
using listwarden::testing::PluginDisk;
using listwarden::testing::PluginReceiver;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

class Walk : public ::testing::Test {
 protected:
  void boot(const std::vector<RecordSpec>& records, const std::string& settings = "Mode=0\r\nLast=0\r\nDBVer=94\r\n") {
    box_ = std::make_unique<PluginReceiver>(
        PluginDisk{.settings = settings, .channelServiceUrl = kNoChannelService, .image = small_image(), .settle = true});
    ASSERT_TRUE(box_->ok()) << box_->problem();
    ASSERT_TRUE(box_->start()) << box_->problem() << box_->receiver().console();
    for (std::size_t i = 0; i < records.size(); ++i)
      box_->write(box_->program("Import/" + std::to_string(i + 1) + ".dat"), record_bytes(records[i]));
    box_->receiver().set_state(0, 31);
    newlast = static_cast<int32_t>(records.size());
  }
  // Idle events until a question is up or the walk is over.
  void to_question() {
    box_->receiver().run_until([] { return action == WALK_ASK_FREQUENCY || action == WALK_ASK_INSERT || action == WALK_ASK_REPLACE || last == newlast; }, 20);
  }
  dword press(dword key) { return box_->receiver().press(key); }
  std::string ini() const { return box_->read(box_->program("Listwarden.ini")); }

  std::unique_ptr<PluginReceiver> box_;
};

struct CursorRow {
  int action;
  int32_t from;
  dword key;
  int32_t to;
};

// totalchannels 9: inserting reaches 10 (after the last service), replacing stops at 9.
const CursorRow kCursorRows[] = {
    {2, 0, KEY_UP, 10},     {2, 10, KEY_DOWN, 0},   {2, 3, KEY_TEN_UP, 10}, {2, 5, KEY_TEN_DOWN, 0},
    {2, 4, KEY_DOWN, 5},    {2, 0, KEY_TEN_DOWN, 10}, {4, 0, KEY_UP, 9},    {4, 9, KEY_DOWN, 0},
    {4, 3, KEY_TEN_UP, 9},  {4, 0, KEY_TEN_DOWN, 0} /* 10 is past 9 */,
};

TEST_F(Walk, CursorKeysWrapAtBothEnds) {
  ASSERT_NO_FATAL_FAILURE(boot({}));
  box_->receiver().run_ticks(1);
  ASSERT_EQ(totalchannels, 9);
  for (const CursorRow& row : kCursorRows) {
    action = row.action;
    channel = row.from;
    EXPECT_EQ(press(row.key), 0u);
    EXPECT_EQ(channel, row.to) << "action " << row.action << " from " << row.from << " key " << row.key;
    EXPECT_EQ(infoisActive, 1);
  }
}

TEST_F(Walk, ModeKeySwitchesBetweenInsertingAndReplacing) {
  ASSERT_NO_FATAL_FAILURE(boot({}));
  box_->receiver().run_ticks(1);
  action = WALK_ASK_INSERT;
  channel = 10;
  press(KEY_MODE);
  EXPECT_EQ(action, 4);
  EXPECT_EQ(channel, 9);
  press(KEY_MODE);
  EXPECT_EQ(action, 2);
  EXPECT_EQ(channel, 10);
  action = WALK_ASK_REPLACE;
  channel = 4;
  press(KEY_MODE);
  EXPECT_EQ(action, 2);
  EXPECT_EQ(channel, 4);
}

// With no TV service at all the cursor stays on 0 in both directions.
TEST(WalkEmptyList, CursorNeverGoesBelowZero) {
  json image = small_image(0);
  PluginReceiver box({.channelServiceUrl = kNoChannelService, .image = image, .settle = true});
  ASSERT_TRUE(box.ok()) << box.problem();
  ASSERT_TRUE(box.start()) << box.problem();
  box.receiver().set_state(0, 31);
  box.receiver().run_ticks(1);
  ASSERT_EQ(totalchannels, -1);
  for (int mode : {2, 4})
    for (dword key : {KEY_UP, KEY_TEN_UP, KEY_DOWN, KEY_TEN_DOWN}) {
      action = mode;
      channel = 0;
      box.receiver().press(key);
      EXPECT_EQ(channel, 0) << mode << " " << key;
    }
}

TEST_F(Walk, ThreeRecordsAnsweredEndInTheRestartQuestion) {
  ASSERT_NO_FATAL_FAILURE(boot(three_record_walk()));
  to_question();
  ASSERT_EQ(last, 2);
  ASSERT_EQ(action, 1);
  press(KEY_OK);
  EXPECT_THAT(ini(), HasSubstr("Last=2"));
  to_question();
  ASSERT_EQ(last, 3);
  ASSERT_EQ(action, 2);
  for (int i = 0; i < 5; ++i) press(KEY_UP);  // from 10 to 5
  press(KEY_OK);
  box_->receiver().run_ticks(2);
  EXPECT_EQ(dialogisActive, DIALOG_RESTART);
  EXPECT_EQ(infoisActive, 0);
  EXPECT_EQ(shutdown, 1u);
  EXPECT_THAT(ini(), HasSubstr("Last=3"));
  const json after = rcvemu::firmware::dump_image();
  EXPECT_EQ(after["tvServices"][3]["pmtPid"], 333);
  EXPECT_EQ(after["tvServices"][5]["name"], "New 72");
  for (const char* line : {"Record 1: already present", "Record 2: frequency change", "Record 2: frequency change applied",
                           "Record 3: new service", "Record 3: inserted at 5"})
    EXPECT_THAT(box_->log(), HasSubstr(std::string(line) + "\r\n"));
  EXPECT_FALSE(box_->receiver().stopped());
  press(KEY_OK);
  EXPECT_EQ(box_->receiver().stop_reason(), rcvemu::StopReason::power_down);
}

TEST_F(Walk, ThreeRecordsSkippedEndTheProgram) {
  ASSERT_NO_FATAL_FAILURE(boot(three_record_walk()));
  const json before = rcvemu::firmware::dump_image();
  to_question();
  press(KEY_SKIP);
  to_question();
  ASSERT_EQ(action, 2);
  press(KEY_SKIP);
  box_->receiver().run_ticks(3);
  EXPECT_EQ(shutdown, 0u);
  EXPECT_EQ(dialogisActive, -1);
  EXPECT_THAT(ini(), HasSubstr("Last=3"));
  EXPECT_EQ(box_->receiver().stop_reason(), rcvemu::StopReason::plugin_exit);
  EXPECT_EQ(rcvemu::firmware::dump_image(), before);
  EXPECT_THAT(box_->log(), HasSubstr("Record 2: skipped by the user\r\n"));
  EXPECT_THAT(box_->log(), HasSubstr("Record 3: skipped by the user\r\n"));
}

struct GapRow {
  const char* what;
  dword key;
  int dialog;
  bool exits;
};

class WalkGap : public Walk, public ::testing::WithParamInterface<GapRow> {};

// Record 3 is missing: the walk ends at the gap as after its last record, with the restart
// question once a record was confirmed and with the program's end otherwise.
TEST_P(WalkGap, AfterTheAnswerEndsTheWalk) {
  const GapRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(boot(three_record_walk()));
  fs::remove(box_->program("Import/3.dat"));
  to_question();
  ASSERT_EQ(last, 2);
  press(row.key);
  box_->receiver().run_ticks(3);
  EXPECT_EQ(dialogisActive, row.dialog);
  EXPECT_EQ(infoisActive, 0);
  EXPECT_EQ(box_->receiver().stopped(), row.exits);
  EXPECT_THAT(ini(), HasSubstr("Last=2"));
}

INSTANTIATE_TEST_SUITE_P(Answers, WalkGap,
                         ::testing::Values(GapRow{"Applied", KEY_OK, DIALOG_RESTART, false},
                                           GapRow{"Skipped", KEY_SKIP, -1, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Cancel hands the record on screen back: the next start offers it again.
TEST_F(Walk, CancelOnRecordTwoOffersItAgainAtTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(boot(three_record_walk()));
  to_question();
  ASSERT_EQ(last, 2);
  press(KEY_EXIT);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(newlast, 1);
  EXPECT_THAT(ini(), HasSubstr("Last=1"));
  EXPECT_EQ(infoisActive, 0);
  box_->receiver().run_ticks(2);
  EXPECT_EQ(box_->receiver().stop_reason(), rcvemu::StopReason::plugin_exit);

  // The next start is a receiver process of its own, fed the same records by the channel service:
  // it asks about record 2 first, and OK applies it.
  Scratch scratch;
  const std::vector<RecordSpec> records = three_record_walk();
  for (std::size_t i = 0; i < records.size(); ++i) scratch.seed(static_cast<int>(i + 1), record_bytes(records[i]));
  ChannelService service(scratch.path(), scratch.seeds());
  ASSERT_TRUE(service.ok());
  const fs::path disk = scratch.path() / "disk";
  ASSERT_EQ(run_rcvemu({"--make-disk", disk.string(), "--logs"}), 0);
  scratch.write("disk/ProgramFiles/Settings/Listwarden/Listwarden.ini", ini());
  scratch.write("image.json", small_image().dump());
  scratch.write("keys.txt", "0 state 0 31\n300 OK\n");
  std::string output;
  run_rcvemu({"--disk", disk.string(), "--boot", "manual", "--channel-service", service.url(), "--receiver",
              (scratch.path() / "image.json").string(), "--receiver-out", (scratch.path() / "out.json").string(),
              "--keys", (scratch.path() / "keys.txt").string(), "--ticks", "400"},
             &output);
  std::ifstream in(scratch.path() / "out.json");
  const json after = json::parse(in, nullptr, false);
  ASSERT_TRUE(after.is_object()) << output;
  EXPECT_EQ(after["tvServices"][3]["pmtPid"], 333) << output;
  std::ifstream settings(disk / "ProgramFiles/Settings/Listwarden/Listwarden.ini");
  EXPECT_THAT(std::string(std::istreambuf_iterator<char>(settings), {}), HasSubstr("Last=2"));
}

TEST_F(Walk, CancelAfterAConfirmedRecordAsksToRestart) {
  ASSERT_NO_FATAL_FAILURE(boot(three_record_walk()));
  to_question();
  press(KEY_OK);
  to_question();
  ASSERT_EQ(last, 3);
  press(KEY_EXIT);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(dialogisActive, DIALOG_RESTART);
  EXPECT_EQ(exitTick, 0u);
}

// Outside the normal picture a key drops the question: nothing changes and the record is not
// offered again; the walk goes on with the next record, and after the last one it just stops.
TEST_F(Walk, KeyInAnotherReceiverStateDropsTheQuestion) {
  ASSERT_NO_FATAL_FAILURE(boot(three_record_walk()));
  const json before = rcvemu::firmware::dump_image();
  to_question();
  ASSERT_EQ(last, 2);
  box_->receiver().set_state(5, 0);
  EXPECT_EQ(press(KEY_OK), static_cast<dword>(KEY_OK));
  EXPECT_EQ(action, 0);
  EXPECT_EQ(infoisActive, 0);
  to_question();
  EXPECT_EQ(last, 3);
  EXPECT_EQ(action, 2);
  EXPECT_EQ(press(KEY_OK), static_cast<dword>(KEY_OK));
  box_->receiver().run_ticks(5);
  EXPECT_EQ(dialogisActive, -1);
  EXPECT_EQ(exitTick, 0u);
  EXPECT_FALSE(box_->receiver().stopped());
  EXPECT_THAT(ini(), HasSubstr("Last=0"));
  EXPECT_EQ(rcvemu::firmware::dump_image(), before);
}

// With the learn code the program stays after the walk; OK, skip and cancel on a learn result
// (no record asked about) neither count a record nor end the program.
TEST_F(Walk, AnswersOnAWindowWithoutARecordQuestionChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(boot({}, "Mode=0\r\nLast=3\r\nDBVer=94\r\nMagic=" + std::to_string(learnModeCode) + "\r\n"));
  newlast = 3;
  ShowInfo(INFO_UPLOAD_NEW, 0);
  const std::string saved = ini();
  for (dword key : {KEY_OK, KEY_SKIP}) {
    EXPECT_EQ(press(key), 0u);
    box_->receiver().run_ticks(2);
    EXPECT_EQ(action, 0);
    EXPECT_EQ(shutdown, 0u);
    EXPECT_EQ(dialogisActive, -1);
  }
  EXPECT_EQ(press(KEY_EXIT), 0u);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(infoisActive, 0);
  EXPECT_EQ(ini(), saved);
  EXPECT_FALSE(box_->receiver().stopped());
}

}  // namespace
