// Deciding update records and storing the confirmed changes, through the emulated receiver: the
// records lie in Import, idle events read and decide them, keys answer, and the receiver image read
// back shows the change with every favourite and timer still on the same service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "channeltables/service_table.h"
#include "core/key_step.h"
#include "core/program_settings.h"
#include "display/info_window.h"
#include "update/apply.h"
#include "update/download.h"
#include "update/tuner_check.h"
#include "update/walk.h"
#include "update_test_image.h"
#include "update_test_records_box.h"

using listwarden::testing::json;
using listwarden::testing::record_bytes;
using listwarden::testing::record_of;
using listwarden::testing::RecordSpec;
using listwarden::testing::referenced_identities;
using listwarden::testing::small_image;
using ::testing::HasSubstr;

namespace {

using Apply = listwarden::testing::RecordsBox;

// The old and new halves both start from service i, so the old key matches the image's service i.
// Only the PMT PID, the transponder ids and the frequency then tell a test which values the change
// took from the record.
RecordSpec change_of(unsigned i, unsigned newPmt, uint16_t identA, uint16_t identB, uint32_t frequency) {
  RecordSpec draft;
  draft.oldService = record_of(i);
  draft.newService = record_of(i);
  draft.newService.pmtPid = static_cast<uint16_t>(newPmt);
  // Differs from the image's name on purpose: a frequency change keeps the stored name, so a
  // copied "Renamed" would show up in the tests.
  draft.newService.name = "Renamed";
  draft.newService.identA = identA;
  draft.newService.identB = identB;
  draft.newService.frequency = frequency;
  return draft;
}

// Takes an i the image does not hold, such as 70 beside ten TV services, so neither the old nor
// the new key is found and the walk asks where to insert. Type 0 is the TV list, type 1 the radio
// list.
RecordSpec new_service(unsigned i, uint32_t type = 0) {
  RecordSpec draft;
  draft.type = type;
  draft.oldService = record_of(i, "Gone ");
  draft.newService = record_of(i, "New ");
  draft.newService.identA = 2;  // the existing transponder 2/1
  // Ids and frequency together match transponder 1 of Astra, so inserting adds no transponder
  // unless a test changes the frequency.
  draft.newService.frequency = 11523;
  return draft;
}

// One combination of keys found or missing, with the action the walk must reach before a key is
// pressed: 1 asks about a frequency change, 2 asks for an insert position, 3 is done with the
// record.
struct DecisionRow {
  const char* what;
  bool oldPresent, newPresent;
  int action;
  uint32_t newFrequency = 0;  // 0: the new service's own transponder's
};

class Decision : public Apply, public ::testing::WithParamInterface<DecisionRow> {};

TEST_P(Decision, FollowsTheKeysPresent) {
  const DecisionRow& row = GetParam();
  RecordSpec draft;
  // Present and absent are chosen by number: 3 and 4 lie among the image's ten TV services, 70 and
  // 71 do not. The two halves use different numbers, so finding one key says nothing about the
  // other.
  draft.oldService = record_of(row.oldPresent ? 3 : 70);
  draft.newService = record_of(row.newPresent ? 4 : 71);
  if (row.newFrequency != 0) draft.newService.frequency = row.newFrequency;
  ASSERT_NO_FATAL_FAILURE(boot(small_image(), {draft}));
  step();
  EXPECT_EQ(action, row.action);
  EXPECT_EQ(infoisActive, row.action == WALK_DONE ? 0 : 1);
  // The insert cursor starts just past the ten TV services, which is the append position.
  if (row.action == WALK_ASK_INSERT) EXPECT_EQ(channel, 10);
  // Reading and deciding a record writes nothing to the receiver; only an answered question may
  // change the image.
  EXPECT_EQ(now(), before_);
}

// In the last row the old key (70) is missing and the new key (4) is present, which alone would
// give 3. The record's 12188 differs from the tuning TV 4 has, so the walk asks for a frequency
// change, 1, instead.
INSTANTIATE_TEST_SUITE_P(Rows, Decision,
                         ::testing::Values(DecisionRow{"FrequencyChange", true, false, 1},
                                           DecisionRow{"NewService", false, false, 2},
                                           DecisionRow{"BothPresent", true, true, 3},
                                           DecisionRow{"NewPresent", false, true, 3},
                                           DecisionRow{"NewKeysPresentAtAnotherFrequency", false, true, 1, 12188}),
                         [](const auto& info) { return std::string(info.param.what); });

// The position is in tenths of a degree, 282 for 28.2E. The image holds two satellites and both
// comparisons must be logged before the record is given up, with no question asked.
TEST_F(Apply, UnknownSatelliteIsSkippedAfterComparingEachKnownOne) {
  RecordSpec draft = new_service(70);
  draft.position = 282;
  draft.satelliteName = "Astra 28.2E";
  ASSERT_NO_FATAL_FAILURE(boot(small_image(), {draft}));
  step();
  EXPECT_EQ(action, 3);
  EXPECT_THAT(box_->log(), HasSubstr("Compare: Astra 28.2E (282) with Astra 19.2E (192)\r\n"));
  EXPECT_THAT(box_->log(), HasSubstr("Compare: Astra 28.2E (282) with Hotbird 13.0E (130)\r\n"));
  EXPECT_THAT(box_->log(), HasSubstr("Satellite not found\r\n"));
  EXPECT_THAT(box_->log(), HasSubstr("Record 1: other satellite\r\n"));
}

// expectedTp is the index within satellite 0's transponder list that TV 4 must point to
// afterwards, and expectedTpCount the length of that list. The image starts with two.
struct FrequencyCase {
  const char* what;
  uint16_t identA;
  uint32_t frequency;
  unsigned expectedTp, expectedTpCount;
};

class FrequencyChange : public Apply, public ::testing::WithParamInterface<FrequencyCase> {};

// TV 4 (on 1/1) moves to a transponder with other ids. The service keeps its place and name; keys
// come from the record; a transponder is reused only when its ids and its tuning match the
// record's, and added otherwise, also when one with the ids is there at another frequency.
TEST_P(FrequencyChange, RewritesTheServiceInPlace) {
  ASSERT_NO_FATAL_FAILURE(boot(small_image(), {change_of(4, 299, GetParam().identA, 1, GetParam().frequency)}));
  step();
  ASSERT_EQ(action, 1);
  EXPECT_EQ(box_->receiver().press(KEY_OK), 0u);
  EXPECT_EQ(action, 3);
  // This was the only record, so the walk ends and shutdown is set. The same is expected when the
  // confirmed change could not be written.
  EXPECT_EQ(shutdown, 1u);
  const json after = now();
  const json& svc = after["tvServices"][4];
  EXPECT_EQ(svc["name"], "TV 4");
  EXPECT_EQ(svc["pmtPid"], 299);
  EXPECT_EQ(svc["tuners"], 3);
  EXPECT_EQ(svc["transponder"], GetParam().expectedTp);
  EXPECT_EQ(after["tvServices"].size(), 10u);
  const json& tps = after["satellites"][0]["transponders"];
  ASSERT_EQ(tps.size(), GetParam().expectedTpCount);
  EXPECT_EQ(tps[1]["frequency"], 11523) << "an existing transponder keeps its tuning";
  EXPECT_EQ(tps[GetParam().expectedTp]["frequency"], GetParam().frequency);
  // The expected image is the one from before with just TV 4 and Astra's transponder list taken
  // from the result. A change to another service, a favourite, a timer or the other satellite
  // therefore fails the comparison.
  json expected = before_;
  expected["tvServices"][4] = svc;
  expected["satellites"][0]["transponders"] = tps;
  EXPECT_EQ(after, expected) << "nothing else changes";
  EXPECT_THAT(box_->read(box_->program("Listwarden.ini")), HasSubstr("Last=1"));
  EXPECT_THAT(box_->log(), HasSubstr("Record 1: frequency change\r\n"));
  EXPECT_THAT(box_->log(), HasSubstr("Record 1: frequency change applied\r\n"));
}

// Ids 2/1 at 11523 are transponder 1 as it stands, so the count stays 2. The same ids at 12188, or
// the unknown ids 9/1, append a transponder at index 2 and make the count 3.
INSTANTIATE_TEST_SUITE_P(Transponders, FrequencyChange,
                         ::testing::Values(FrequencyCase{"IdsAndTuningMatch", 2, 11523, 1, 2},
                                           FrequencyCase{"IdsMatchAtAnotherFrequency", 2, 12188, 2, 3},
                                           FrequencyCase{"Added", 9, 12188, 2, 3}),
                         [](const auto& info) { return std::string(info.param.what); });

// Position 0 is the extreme case, since all hundred stored services have to move. Number 170 lies
// outside the image's 0 to 99, so its keys are not found.
TEST_F(Apply, NewServiceInsertedAtZeroIntoAHundred) {
  ASSERT_NO_FATAL_FAILURE(boot(small_image(100), {new_service(170)}));
  step();
  ASSERT_EQ(action, 2);
  ASSERT_EQ(channel, 100);
  box_->receiver().press(KEY_DOWN);  // past the end wraps to 0
  ASSERT_EQ(channel, 0);
  box_->receiver().press(KEY_OK);
  const json after = now();
  ASSERT_EQ(after["tvServices"].size(), 101u);
  EXPECT_EQ(after["tvServices"][0]["name"], "New 170");
  EXPECT_EQ(after["tvServices"][0]["tuners"], 3);
  EXPECT_EQ(after["tvServices"][0]["transponder"], 1);
  for (unsigned i = 0; i < 100; ++i) EXPECT_EQ(after["tvServices"][i + 1], before_["tvServices"][i]) << i;
  // The stored service numbers all shift by one here, so the comparison is of the services that
  // favourites and timers lead to, not of the numbers.
  EXPECT_EQ(referenced_identities(after), referenced_identities(before_));
}

// The ids of transponder 2/1 at another frequency are another carrier: the new service gets a
// transponder of its own, and 2/1 and its services stay where they are.
TEST_F(Apply, NewServiceOnKnownIdsAtAnotherFrequencyAddsATransponder) {
  RecordSpec draft = new_service(70);
  draft.newService.frequency = 12188;
  ASSERT_NO_FATAL_FAILURE(boot(small_image(), {draft}));
  step();
  ASSERT_EQ(action, 2);
  box_->receiver().press(KEY_OK);
  const json after = now();
  const json& tps = after["satellites"][0]["transponders"];
  ASSERT_EQ(tps.size(), 3u);
  EXPECT_EQ(tps[1], before_["satellites"][0]["transponders"][1]);
  EXPECT_EQ(tps[2]["frequency"], 12188);
  // OK without moving the cursor appends at 10, and the service points to index 2, the transponder
  // just added.
  EXPECT_EQ(after["tvServices"][10]["transponder"], 2);
  EXPECT_THAT(box_->log(), HasSubstr("Record 1: inserted at 10\r\n"));
}

TEST_F(Apply, InsertKeepsFavouritesAndTimersOnTheirServices) {
  ASSERT_NO_FATAL_FAILURE(boot(small_image(), {new_service(70)}));
  step();
  // Inserting in the middle splits the list: services 0 to 4 keep their numbers, 5 to 9 become 6
  // to 10. References to the second group must be rewritten, those to the first must not.
  for (int i = 0; i < 5; ++i) box_->receiver().press(KEY_UP);  // from 10 to 5
  ASSERT_EQ(channel, 5);
  box_->receiver().press(KEY_OK);
  const json after = now();
  EXPECT_EQ(after["tvServices"][5]["name"], "New 70");
  EXPECT_EQ(referenced_identities(after), referenced_identities(before_));
  // The raw number is checked as well: it has to change from 7 to 8 for the identity check above
  // to hold.
  EXPECT_EQ(after["favourites"][0]["services"][2], json::object({{"tv", 8u}})) << "TV 7 moved down by one";
}

// The cursor counts in the TV list; past the radio count the service simply goes last.
TEST_F(Apply, RadioRecordIsAppendedPastTheRadioCount) {
  ASSERT_NO_FATAL_FAILURE(boot(small_image(), {new_service(60, 1)}));
  step();
  ASSERT_EQ(action, 2);
  ASSERT_EQ(channel, 10);
  box_->receiver().press(KEY_OK);
  const json after = now();
  ASSERT_EQ(after["radioServices"].size(), 4u);
  EXPECT_EQ(after["radioServices"][3]["name"], "New 60");
  EXPECT_THAT(box_->log(), HasSubstr("Record 1: inserted at 3\r\n"));
  EXPECT_EQ(after["tvServices"], before_["tvServices"]);
  EXPECT_EQ(referenced_identities(after), referenced_identities(before_));
}

// MODE turns the insert question (2) into the replace question (4). The cursor then starts at 9,
// not 10, because a replacement needs an existing service; two steps up reach 7.
TEST_F(Apply, ReplaceSevenKeepsTheCountAndTakesTheNewName) {
  ASSERT_NO_FATAL_FAILURE(boot(small_image(), {new_service(70)}));
  step();
  box_->receiver().press(KEY_MODE);
  ASSERT_EQ(action, 4);
  ASSERT_EQ(channel, 9);
  box_->receiver().press(KEY_UP);
  box_->receiver().press(KEY_UP);
  box_->receiver().press(KEY_OK);
  const json after = now();
  ASSERT_EQ(after["tvServices"].size(), 10u);
  EXPECT_EQ(after["tvServices"][7]["name"], "New 70");
  EXPECT_EQ(after["tvServices"][7]["serviceId"], 170);
  EXPECT_EQ(after["tvServices"][7]["tuners"], 3);
  for (unsigned i = 0; i < 10; ++i)
    if (i != 7) EXPECT_EQ(after["tvServices"][i], before_["tvServices"][i]) << i;
  // Replacing moves no service, so favourites and timers must keep their very numbers. An entry
  // for TV 7 now leads to the new service, which is why the identities are not compared here.
  EXPECT_EQ(after["favourites"], before_["favourites"]);
  EXPECT_EQ(after["timers"], before_["timers"]);
  EXPECT_THAT(box_->log(), HasSubstr("Record 1: replaced 7\r\n"));
}

// The service is changed between the question and the OK, so applying must look the old key up
// again rather than rely on the place found when deciding.
TEST_F(Apply, OldServiceGoneByApplyTimeChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(boot(small_image(), {change_of(4, 299, 2, 1, 12188)}));
  step();
  ASSERT_EQ(action, 1);
  ServiceRecord svc;
  ASSERT_EQ(FlashServiceGetInfo(0, 4, &svc), 1);
  svc.serviceId = 999;
  ASSERT_EQ(FlashServiceSetInfo(0, 4, &svc), 1);
  // The baseline is taken after the test's own edit. Comparing against it also shows that no
  // transponder was added, although 2/1 at 12188 would need a new one if the change went through.
  const json edited = now();
  box_->receiver().press(KEY_OK);
  EXPECT_EQ(now(), edited);
  EXPECT_EQ(action, 3);
  EXPECT_EQ(shutdown, 1u);
  EXPECT_THAT(box_->log(), HasSubstr("Record 1: not written\r\n"));
}

// The record was made on a receiver whose satellite 0 is Astra 19.2E; here Astra is satellite 1,
// and Hotbird, satellite 0, has a transponder with the record's identifiers.
TEST_F(Apply, RecordFromAnotherSatelliteOrderUsesThisReceiversSatellite) {
  // Swapping the satellites alone would leave the services on Hotbird, so their satellite numbers
  // are set to 1 below to keep them on Astra.
  json image = small_image();
  std::swap(image["satellites"][0], image["satellites"][1]);
  // This is the trap: a lookup by the record's own satellite number 0 would find ids 9/1 here and
  // reuse this transponder instead of adding one to Astra.
  image["satellites"][0]["transponders"][0] = listwarden::testing::image_transponder(9, 1, 10992);
  for (json& svc : image["tvServices"]) svc["satellite"] = 1;
  for (json& svc : image["radioServices"]) svc["satellite"] = 1;
  ASSERT_NO_FATAL_FAILURE(boot(image, {change_of(4, 299, 9, 1, 12188)}));
  step();
  ASSERT_EQ(action, 1);
  box_->receiver().press(KEY_OK);
  const json after = now();
  EXPECT_EQ(after["tvServices"][4]["satellite"], 1);
  EXPECT_EQ(after["tvServices"][4]["transponder"], 2);
  EXPECT_EQ(after["satellites"][1]["transponders"].size(), 3u);
  EXPECT_EQ(after["satellites"][1]["transponders"][2]["frequency"], 12188);
  EXPECT_EQ(after["satellites"][0], before_["satellites"][0]);
}

// The list holds 100 positions; a 101st is logged and left out, and its records are skipped.
TEST_F(Apply, TheHundredFirstSatellitePositionIsLeftOut) {
  ASSERT_NO_FATAL_FAILURE(boot(small_image(), {}));
  ASSERT_EQ(totalsats, 2);
  // The image's two satellites are already listed, so positions 1002 to 1099 supply the other 98
  // and fill the list to exactly 100.
  for (int i = 2; i < KNOWN_SATELLITES; ++i) EXPECT_EQ(AddtoSatList("Sat", static_cast<word>(1000 + i)), 1);
  EXPECT_EQ(AddtoSatList("Sat 101", 2000), 0);
  // An already listed position also returns 0, so 0 means "nothing added" and does not by itself
  // mean the list is full.
  EXPECT_EQ(AddtoSatList("Sat", 1002), 0);
  EXPECT_EQ(totalsats, KNOWN_SATELLITES);
  EXPECT_THAT(box_->log(), HasSubstr("Satellite list full, Sat 101 (2000) not added\r\n"));
  EXPECT_EQ(FindSat("Sat 101", 2000), 0);
  EXPECT_EQ(FindSat("Sat", 1099), 1);
}

}  // namespace
