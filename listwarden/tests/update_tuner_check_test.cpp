// The start-up's tuner list check: the known-satellite list it builds, the mismatch lines, and the
// match the user confirms on dialog 2.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "core/entry.h"
#include "core/key_step.h"
#include "core/log.h"
#include "display/dialog_window.h"
#include "support/plugin_receiver.h"
#include "update/apply.h"
#include "update/tuner_check.h"
#include "update/update_record.h"
#include "update_test_image.h"

using listwarden::testing::image_service;
using listwarden::testing::json;
using listwarden::testing::small_image;
using listwarden::testing::kNoChannelService;
using listwarden::testing::PluginReceiver;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Three TV and two radio services on the positions 192, 192, 130, 192 and 235.
json three_satellite_image() {
  // The services from small_image are replaced below, so just its satellites matter here: index 0
  // is position 192 and index 1 is position 130.
  json image = small_image(0);
  // Appended as satellite index 2, the one the second radio service refers to.
  image["satellites"].push_back(
      {{"name", "Astra 23.5E"}, {"position", 235}, {"transponders", {listwarden::testing::image_transponder(3, 3, 11000)}}});
  // The third argument is the satellite index, so 0, 0, 1 here and 0, 2 for radio give the
  // positions 192, 192, 130, 192, 235.
  image["tvServices"] = {image_service(0, "TV ", 0), image_service(1, "TV ", 0), image_service(2, "TV ", 1)};
  image["radioServices"] = {image_service(50, "Radio ", 0), image_service(51, "Radio ", 2)};
  return image;
}

TEST(TunerCheck, KnownSatellitesInTheOrderFirstSeen) {
  PluginReceiver box({.channelServiceUrl = kNoChannelService, .image = three_satellite_image(), .settle = true});
  ASSERT_TRUE(box.ok()) << box.problem();
  ASSERT_TRUE(box.start()) << box.problem();
  // Five services give three entries: a satellite met again is not added twice, and TV services
  // are walked before radio, which puts 235 last.
  ASSERT_EQ(totalsats, 3);
  EXPECT_EQ(satellite[0].position, 192);
  EXPECT_EQ(satellite[1].position, 130);
  EXPECT_EQ(satellite[2].position, 235);
  EXPECT_THAT(box.log(), HasSubstr("Checking channel list for 3 TV-Channels\r\n"));
  EXPECT_THAT(box.log(), HasSubstr("Added Satellite 0 to List: Astra 19.2E (192)\r\n"));
  EXPECT_THAT(box.log(), HasSubstr("Added Satellite 1 to List: Hotbird 13.0E (130)\r\n"));
  EXPECT_THAT(box.log(), HasSubstr("Checking channel list for 2 Radio-Channels\r\n"));
  EXPECT_THAT(box.log(), HasSubstr("Added Satellite 2 to List: Astra 23.5E (235)\r\n"));
  EXPECT_THAT(box.log(), HasSubstr("Channel lists of Tuner 1 and Tuner 2 are matching\r\n"));
  EXPECT_EQ(dialogisActive, -1);
}

// Radio service 4 only on tuner 2 and TV service 1 on neither: both reported; OK on dialog 2 puts
// them on both tuners and leaves the others unwritten.
TEST(TunerCheck, MismatchIsReportedAndMatchedOnRequest) {
  json image = small_image();
  image["radioServices"].push_back(image_service(53, "Radio "));
  // The tuners value is a bit mask: 1 is tuner 1, 2 is tuner 2, 3 is both and 0 is neither. Index
  // 3 is logged as channel 4, as channels count from 1.
  image["radioServices"][3]["tuners"] = 2;
  image["tvServices"][0]["tuners"] = 0;
  PluginReceiver box({.channelServiceUrl = kNoChannelService, .image = image});
  ASSERT_TRUE(box.ok()) << box.problem();
  // Taken before the start, so it holds the mismatched tables. With just the two tuner values
  // raised to 3, the comparison at the end also catches a write to any other service.
  json expected = rcvemu::firmware::dump_image();
  expected["radioServices"][3]["tuners"] = 3;
  expected["tvServices"][0]["tuners"] = 3;
  rcvemu::Receiver& receiver = box.receiver();
  ASSERT_TRUE(receiver.start_linked(&__RCV_Init_)) << receiver.console();
  EXPECT_THAT(box.log(), HasSubstr("for channel 4 (only on Tuner 2)\r\n"));
  // The line prints the raw mask, so a service on neither tuner reads as "only on Tuner 0".
  EXPECT_THAT(box.log(), HasSubstr("Channel list of Tuner 1 does not match channel list on Tuner 2 for channel 1 (only on Tuner 0)\r\n"));
  EXPECT_THAT(box.log(), Not(HasSubstr("are matching")));
  ASSERT_EQ(dialogisActive, DIALOG_TUNER_LISTS);
  // What a key does depends on the receiver state, so the state is set before OK answers the
  // dialog.
  receiver.set_state(0, 31);
  receiver.press(KEY_OK);
  EXPECT_THAT(box.log(), HasSubstr("Match channel lists by user request\r\n"));
  EXPECT_THAT(box.log(), HasSubstr("Copy TV-Channel 1 to both Tuners\r\n"));
  EXPECT_THAT(box.log(), HasSubstr("Copy Radio-Channel 4 to both Tuners\r\n"));
  // Radio service 1 already has both bits, so it must not be copied. The trailing space keeps
  // channel numbers such as 10 from matching.
  EXPECT_THAT(box.log(), Not(HasSubstr("Copy Radio-Channel 1 ")));
  EXPECT_EQ(rcvemu::firmware::dump_image(), expected);
  EXPECT_EQ(dialogisActive, -1);
}

// The check reads each service's satellite and tuner bits only; what it logs, gives and lists is
// what a full read of every service and its satellite gives, written out here as the reference.
int FullReadCheck() {
  int matching = 1;
  for (int type = 0; type <= 1; ++type) {
    const int count = FlashServiceGetTotal(type);
    WriteLogF(type == 0 ? "Checking channel list for %d TV-Channels" : "Checking channel list for %d Radio-Channels", count);
    for (int i = 0; i < count; ++i) {
      // Both reads fill shared globals, and the satellite read needs the satIndex just fetched.
      // What the last service leaves in them is part of the compared outcome.
      FlashServiceGetInfo(type, i, &tmpserviceInfo);
      FlashSatTablesGetInfo(tmpserviceInfo.satIndex, &satTable);
      // Comes before the tuner test, so a service with a mismatch still adds its satellite to the
      // known list.
      AddtoSatList(satTable.name, satTable.position);
      if (tmpserviceInfo.tuners == 3) continue;
      WriteLogF("Channel list of Tuner 1 does not match channel list on Tuner 2 for channel %d (only on Tuner %d)", i + 1,
                (int)tmpserviceInfo.tuners);
      // The loop goes on after a mismatch, so each one gets its own log line.
      matching = 0;
    }
  }
  if (matching) WriteLog("Channel lists of Tuner 1 and Tuner 2 are matching");
  return matching;
}

TEST(TunerCheck, GivesWhatAFullReadOfEveryServiceGives) {
  json image = three_satellite_image();
  for (unsigned i = 0; i < 60; ++i) {
    image["tvServices"].push_back(image_service(10 + i, "TV ", i % 3, 0));
    // True for i = 5, 22, 39 and 56. Three services precede these, so the log names channels 9,
    // 26, 43 and 60.
    image["tvServices"].back()["tuners"] = i % 17 == 5 ? 1 : 3;
  }
  // The last service walked is a mismatch too, on satellite index 2.
  image["radioServices"][1]["tuners"] = 2;
  PluginReceiver box({.channelServiceUrl = kNoChannelService, .image = image, .settle = true});
  ASSERT_TRUE(box.ok()) << box.problem();
  ASSERT_TRUE(box.start()) << box.problem();
  struct Outcome {
    int result;
    std::string log;
    std::vector<std::pair<std::string, unsigned>> known;
    std::string lastService, lastSatellite;
  };
  auto outcome = [&](int (*check)()) {
    // Each check starts from an empty known list; otherwise the second would find the satellites
    // already there and log no "Added Satellite" lines.
    totalsats = 0;
    const std::size_t from = box.log().size();
    // The check runs here, after the log length was taken and before the new part of the log is
    // read.
    Outcome o{check(), "", {}, "", ""};
    o.log = box.log().substr(from);
    for (int32_t i = 0; i < totalsats; ++i) o.known.emplace_back(satellite[i].name, satellite[i].position);
    o.lastService = tmpserviceInfo.name;
    o.lastSatellite = satTable.name;
    return o;
  };
  const Outcome checked = outcome(&VerifyChannelList);
  const Outcome reference = outcome(&FullReadCheck);
  // Pins the result itself, since two checks that both missed the five mismatches would still
  // agree with each other.
  EXPECT_EQ(checked.result, 0);
  EXPECT_EQ(checked.result, reference.result);
  EXPECT_EQ(checked.log, reference.log);
  EXPECT_EQ(checked.known, reference.known);
  EXPECT_EQ(checked.lastService, reference.lastService);
  EXPECT_EQ(checked.lastSatellite, reference.lastSatellite);
}

}  // namespace
