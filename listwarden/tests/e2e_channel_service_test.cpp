// End to end with the real channel service of the build tree: the receiver's wget fetches and
// posts through it, busybox tar unpacks, and the answers given by key change the channel list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "core/timers.h"
#include "display/dialog_window.h"
#include "display/info_window.h"
#include "osd/osd.h"
#include "update/download.h"
#include "update/walk.h"
#include "update_test_learn.h"
#include "update_test_service.h"

namespace fs = std::filesystem;
using listwarden::testing::ChannelService;
using listwarden::testing::json;
using listwarden::testing::numbered_record;
using listwarden::testing::record_bytes;
using listwarden::testing::record_of;
using listwarden::testing::RecordSpec;
using listwarden::testing::referenced_identities;
using listwarden::testing::run_channel_service;
using listwarden::testing::run_rcvemu;
using listwarden::testing::Scratch;
using listwarden::testing::small_image;
using listwarden::testing::PluginReceiver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// True while the walk waits for a key in one of its three asking states. The tests pass it to
// run_until, so that keys are pressed when a question is open and not after a guessed number of
// ticks.
bool question_up() { return action == WALK_ASK_FREQUENCY || action == WALK_ASK_INSERT || action == WALK_ASK_REPLACE; }

// Runs the receiver until the download check has run (armed to fire on the next idle event).
void download(PluginReceiver& box) {
  // The check is due at the current tick, so the two ticks that follow are enough to reach it, and
  // newlast can be read as soon as this function returns.
  channelchecktick = box.receiver().tick();
  box.receiver().run_ticks(2);
}

// A failed write is reported with EXPECT, so the walk being photographed still runs on to its own
// checks.
void screenshot(const std::string& name) {
  const fs::path folder = fs::path(RCVEMU_BINARY_DIR) / "screenshots" / "e2e";
  fs::create_directories(folder);
  std::string error;
  EXPECT_TRUE(rcvemu::osd::write_png(folder / (name + ".png"), error)) << error;
}

TEST(EndToEnd, Last40ReadsRecords41To45FromTheChannelService) {
  Scratch scratch;
  // There are 45 records against Last=40 in the settings below, so five remain to be asked about.
  // The first 40 are still downloaded and unpacked, which the comparison of the Import files
  // covers.
  for (int n = 1; n <= 45; ++n) scratch.seed(n, numbered_record(n));
  ChannelService service(scratch.path(), scratch.seeds());
  ASSERT_TRUE(service.ok());
  PluginReceiver box({.settings = "Mode=0\r\nLast=40\r\nDBVer=94\r\n", .channelServiceUrl = service.url(),
                      .image = small_image(), .settle = true});
  ASSERT_TRUE(box.ok()) << box.problem();
  ASSERT_TRUE(box.start()) << box.problem();
  box.receiver().set_state(0, 31);
  download(box);
  ASSERT_EQ(newlast, 45) << box.receiver().console();
  for (int n = 1; n <= 45; ++n) EXPECT_EQ(box.read(box.program("Import/" + std::to_string(n) + ".dat")), numbered_record(n));
  std::vector<int> asked;
  // The loop ends when no further question comes up within the limit of 10. While a question is
  // up, last already holds the number of the record in question, so it is noted before KEY_SKIP
  // lets the walk move on: the first question is seen with last at 41, not 40.
  while (box.receiver().run_until(question_up, 10)) {
    asked.push_back(last);
    box.receiver().press(KEY_SKIP);
  }
  EXPECT_THAT(asked, ElementsAre(41, 42, 43, 44, 45));
  // With all five questions skipped the list is unchanged, so the plug-in ends by itself. The walk
  // with applied answers further down stops at the restart question instead.
  box.receiver().run_ticks(3);
  EXPECT_EQ(box.receiver().stop_reason(), rcvemu::StopReason::plugin_exit);
  EXPECT_THAT(box.receiver().console(), HasSubstr("$ cd /mnt/hd/ProgramFiles/Settings/Listwarden; (ulimit -c 0; "
                                                    "ulimit -f 16384 || exit 99; tar tzf channels.tar.gz"));
}

// Five records: a frequency change applied, a new service inserted at 0, one replacing a service,
// a frequency change skipped, and one whose new service exists (no question).
std::vector<RecordSpec> walk_records() {
  // What differs between the old and new half of a record decides the question. Records 0 and 3
  // name a listed service with changed values; 1 and 2 pair a service that is gone with a new one;
  // 4 has a new half, service 2, that the list already holds. The pids 333 and 555 are
  // distinctive, so the result shows which change was applied.
  std::vector<RecordSpec> records(5);
  records[0].oldService = record_of(3);
  records[0].newService = record_of(3);
  records[0].newService.pmtPid = 333;
  records[0].newService.identA = 9;
  records[0].newService.frequency = 12188;
  records[1].oldService = record_of(71, "Gone ");
  records[1].newService = record_of(72, "New ");
  records[2].oldService = record_of(73, "Gone ");
  records[2].newService = record_of(74, "New ");
  records[3].oldService = record_of(5);
  records[3].newService = record_of(5);
  records[3].newService.pmtPid = 555;
  records[4].oldService = record_of(80);
  records[4].newService = record_of(2);
  return records;
}

TEST(EndToEnd, AWalkOfAnsweredRecordsChangesTheListAsAsked) {
  Scratch scratch;
  const std::vector<RecordSpec> records = walk_records();
  // Record numbers start at 1 while the vector starts at 0, so records[0] becomes record 1 and the
  // finished walk stores Last=5.
  for (std::size_t i = 0; i < records.size(); ++i) scratch.seed(static_cast<int>(i + 1), record_bytes(records[i]));
  ChannelService service(scratch.path(), scratch.seeds());
  ASSERT_TRUE(service.ok());
  PluginReceiver box({.settings = "Mode=0\r\nLast=0\r\nDBVer=94\r\n", .channelServiceUrl = service.url(),
                      .image = small_image(), .settle = true});
  ASSERT_TRUE(box.ok()) << box.problem();
  ASSERT_TRUE(box.start()) << box.problem();
  // Taken after the start but before any answer, so that differences from the later dump come from
  // the walk.
  const json before = rcvemu::firmware::dump_image();
  box.receiver().set_state(0, 31);
  download(box);
  ASSERT_EQ(newlast, 5);
  // The rows depend on each other. The insert in the second row makes the list 11 services long,
  // so the third starts at index 10, and three times KEY_UP leads to 10 - 3 = 7. Changing an
  // earlier answer shifts the positions that later rows and the checks below rely on.
  const std::vector<std::vector<dword>> answers = {
      {KEY_OK},                                     // the frequency change of TV 3
      {KEY_DOWN, KEY_OK},                           // insert at 0 (down from after the last)
      {KEY_MODE, KEY_UP, KEY_UP, KEY_UP, KEY_OK},   // replace number 7 (from 10 in an 11-service list)
      {KEY_SKIP},                                   // the frequency change of TV 5
  };
  // Four rows answer five records, because the last record asks nothing. Each question must be
  // open before its keys are sent, or they would go to whatever is on the screen.
  for (std::size_t i = 0; i < answers.size(); ++i) {
    ASSERT_TRUE(box.receiver().run_until(question_up, 10)) << "question " << i;
    screenshot("walk_question_" + std::to_string(i + 1));
    for (dword key : answers[i]) box.receiver().press(key);
  }
  // These ticks let the walk pass the fifth record, which Last=5 confirms, and then ask for the
  // restart that the applied changes call for.
  box.receiver().run_ticks(5);
  EXPECT_EQ(dialogisActive, DIALOG_RESTART);
  screenshot("walk_restart_question");
  EXPECT_THAT(box.read(box.program("Listwarden.ini")), HasSubstr("Last=5"));

  const json after = rcvemu::firmware::dump_image();
  // The insert at 0 moves the older services down by one: TV 3 goes from index 3 to 4 and TV 5
  // from 5 to 6. The replacement keeps the length, so 10 services become 11 and not 12.
  const json& tv = after["tvServices"];
  ASSERT_EQ(tv.size(), 11u);
  EXPECT_EQ(tv[0]["name"], "New 72");
  EXPECT_EQ(tv[4]["name"], "TV 3");
  EXPECT_EQ(tv[4]["pmtPid"], 333);
  EXPECT_EQ(tv[4]["transponder"], 2);
  EXPECT_EQ(after["satellites"][0]["transponders"][2]["frequency"], 12188);
  EXPECT_EQ(tv[6], before["tvServices"][5]) << "the skipped change left TV 5 alone";
  EXPECT_EQ(tv[7]["name"], "New 74");
  // Positions have shifted, so the comparison is between the identities referred to and not
  // between index numbers.
  EXPECT_EQ(referenced_identities(after), referenced_identities(before));
}

// Returns the number at the start of the listing. An empty listing, or one that starts with
// something else, gives 0, which the caller refuses before it publishes.
int first_submission(const ChannelService& service) {
  std::string listing;
  EXPECT_EQ(run_channel_service({"submissions", "--db", service.db().string()}, &listing), 0) << listing;
  std::istringstream in(listing);
  int id = 0;
  in >> id;
  return id;
}

// A receiver with the learn code uploads a pair twice; once published, another receiver that has
// the old service but not the new one is asked about it.
TEST(EndToEnd, AnUploadedPairReachesAnotherReceiverOncePublished) {
  Scratch scratch;
  ChannelService service(scratch.path(), scratch.seeds());
  ASSERT_TRUE(service.ok());
  {
    // The learner is gone at the end of this block. What it uploaded stays in the service's
    // database, where the publish command finds it.
    listwarden::testing::LearnReceiver learner;
    ASSERT_NO_FATAL_FAILURE(learner.boot(service.url()));
    ASSERT_NO_FATAL_FAILURE(learner.open());
    ASSERT_NO_FATAL_FAILURE(learner.pick_and_upload());
    EXPECT_EQ(addmode, 6) << learner.box().receiver().console();
    screenshot("learn_upload_accepted");
    // The second upload has to wait until the learn screen is back in mode 1. The same pair then
    // ends in mode 7 (known) instead of 6 (accepted).
    ASSERT_TRUE(learner.box().receiver().run_until([] { return addmode == 1; }, 400));
    learner.run(1);
    ASSERT_NO_FATAL_FAILURE(learner.pick_and_upload());
    EXPECT_EQ(addmode, 7);
    screenshot("learn_upload_known");
    // The screen and both ticks are globals that outlive the learner, so they are cleared to leave
    // nothing pending in this process.
    HideInfo();
    learntick = hidetick = 0;
  }
  const int id = first_submission(service);
  ASSERT_GT(id, 0);
  std::string published;
  ASSERT_EQ(run_channel_service({"publish", "--db", service.db().string(), std::to_string(id)}, &published), 0)
      << published;

  // The other receiver is a process of its own: a manual start downloads 100 ticks after start-up.
  json image = small_image();
  // Index 9 is the last entry, so TV 4 keeps its position. Favourites and timers are dropped as
  // well, so none of them can refer to the removed service.
  image["tvServices"].erase(9);  // lacks the new service
  image.erase("favourites");
  image.erase("timers");
  const fs::path disk = scratch.path() / "disk";
  ASSERT_EQ(run_rcvemu({"--make-disk", disk.string(), "--logs"}), 0);
  // Written after the disk has been made. Last=0 leaves the published record still to be asked
  // about.
  scratch.write("disk/ProgramFiles/Settings/Listwarden/Listwarden.ini", "Mode=0\r\nLast=0\r\nDBVer=94\r\n");
  scratch.write("image.json", image.dump());
  // OK at tick 300 comes well after the download at about 100 and answers the question; the second
  // OK at 320 confirms the restart.
  scratch.write("keys.txt", "0 state 0 31\n300 OK\n+20 OK\n");
  const fs::path shots = fs::path(RCVEMU_BINARY_DIR) / "screenshots" / "e2e" / "learned_record_receiver";
  std::string output;
  EXPECT_EQ(run_rcvemu({"--disk", disk.string(), "--boot", "manual", "--channel-service", service.url(), "--receiver",
                        (scratch.path() / "image.json").string(), "--receiver-out", (scratch.path() / "out.json").string(),
                        "--keys", (scratch.path() / "keys.txt").string(), "--ticks", "600", "--screenshots", shots.string()},
                       &output),
            0)
      << output;
  // A power-down shows that the restart was confirmed; a run that merely used up its 600 ticks
  // would stop for another reason.
  EXPECT_THAT(output, HasSubstr("stopped: power-down"));
  std::ifstream in(scratch.path() / "out.json");
  // With exceptions turned off, a missing or broken file gives a value that is not an object, so
  // the next check fails with the receiver's output instead of a throw.
  const json after = json::parse(in, nullptr, false);
  ASSERT_TRUE(after.is_object()) << output;
  EXPECT_EQ(after["tvServices"][4]["serviceId"], 280) << "TV 4 took the keys of the uploaded new service";
  EXPECT_EQ(after["tvServices"][4]["name"], "TV 4");
}

}  // namespace
