// The proposed tuner-list check and match give what the plug-in's own forms give: the same
// result, log, known-satellite list and record buffers, and the same channel tables afterwards.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "channeltables/capacities.h"
#include "channeltables/service_table.h"
#include "firmware/firmware.h"
#include "platform/firmware_symbols.h"
#include "support/bench_receiver.h"
#include "support/plugin_receiver.h"
#include "support/proposed_tuner_check.h"
#include "update/apply.h"
#include "update/tuner_check.h"
#include "update/update_record.h"

namespace {

namespace bench = listwarden::bench;
using listwarden::testing::PluginReceiver;

// Runs each existing function and its proposed counterpart on the same generated receiver image
// and compares what they leave behind. SplitSomeTuners first alters some service records so that
// there is something to report. RunCheck clears the shared globals and the log before each check,
// then copies the results out before the next run overwrites them. The match test changes the
// tables themselves, so it reloads the image for each run and compares full dumps.
const char kLog[] = "ProgramFiles/Settings/Listwarden/Logs/Listwarden.log";

// Every hundredth TV service on tuner 1 only, every fiftieth radio service on tuner 2 only.
void SplitSomeTuners() {
  byte* tv = FIS_vFlashBlockTVServices();
  // The mask 0xF7 clears bit 3 in the fourth byte of records 0, 100, 200 and so on; the radio mask
  // 0xFB clears bit 2.
  for (int i = 0; i < FlashServiceGetTotal(SVC_TV); i += 100) tv[i * FW_SERVICE_RECORD_SIZE + 3] &= 0xF7;
  byte* radio = FIS_vFlashBlockRadioServices();
  // Starting at index 7 changes records 7, 57, 107 and so on. The first of them is the
  // "Radio-Channel 8" that the match test looks for in the log.
  for (int i = 7; i < FlashServiceGetTotal(SVC_RADIO); i += 50) radio[i * FW_SERVICE_RECORD_SIZE + 3] &= 0xFB;
}

struct CheckOutcome {
  int result;
  std::string log;
  std::string known;  // the known-satellite list, entry by entry
  ServiceRecord service;
  SatelliteRecord sat;
};

CheckOutcome RunCheck(PluginReceiver& box, int (*check)()) {
  // Both checks work on these globals, so without the reset the second would start with the
  // satellites the first had found.
  totalsats = 0;
  memset(satellite, 0, sizeof satellite);
  memset(&tmpserviceInfo, 0, sizeof tmpserviceInfo);
  memset(&satTable, 0, sizeof satTable);
  box.write(kLog, "");
  CheckOutcome out;
  out.result = check();
  out.log = box.log();
  // Only the first totalsats entries are in use, so the text also shows a difference in count or
  // order.
  for (int i = 0; i < totalsats; ++i) out.known += std::string(satellite[i].name) + "/" + std::to_string(satellite[i].position) + " ";
  out.service = tmpserviceInfo;
  out.sat = satTable;
  return out;
}

void ExpectSameCheck(const bench::BenchShape& shape) {
  PluginReceiver box;
  std::string error;
  ASSERT_TRUE(rcvemu::firmware::load_image_json(bench::bench_image(shape), error)) << error;
  ASSERT_TRUE(box.start()) << box.problem();
  SplitSomeTuners();
  const CheckOutcome plain = RunCheck(box, VerifyChannelList);
  // The image is not reloaded between the two checks, so the second sees the tables as the first
  // left them.
  const CheckOutcome proposed = RunCheck(box, bench::ProposedVerifyChannelList);
  EXPECT_EQ(plain.result, proposed.result);
  EXPECT_EQ(plain.log, proposed.log);
  EXPECT_EQ(plain.known, proposed.known);
  EXPECT_EQ(0, memcmp(&plain.service, &proposed.service, sizeof plain.service));
  EXPECT_EQ(0, memcmp(&plain.sat, &proposed.sat, sizeof plain.sat));
  // Two empty logs would also be equal; this proves that the tuner branch was reached.
  EXPECT_NE(std::string::npos, plain.log.find("only on Tuner 1")) << "the fixture splits no tuners";
  if (shape.satellites > KNOWN_SATELLITES) EXPECT_NE(std::string::npos, plain.log.find("Satellite list full"));
  rcvemu::firmware::reset();
}

TEST(ProposedTunerCheck, VerifyMatchesOnTheBenchmarkReceiver) { ExpectSameCheck(bench::shape_with_services(10000)); }

TEST(ProposedTunerCheck, VerifyMatchesWhenTheKnownListOverflows) {
  bench::BenchShape shape = bench::shape_with_services(2000);
  shape.satellites = KNOWN_SATELLITES + 20;  // the last 20 are refused, once per service
  ExpectSameCheck(shape);
}

TEST(ProposedTunerCheck, MatchLeavesTheSameTables) {
  const nlohmann::json image = bench::bench_image(bench::shape_with_services(2000));
  PluginReceiver box;
  std::string error;
  nlohmann::json after[2];
  std::string logs[2];
  // Both functions take no arguments and return nothing, so one loop can run them under identical
  // conditions.
  void (*const match[2])() = {ModifyChannellist, bench::ProposedModifyChannellist};
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(rcvemu::firmware::load_image_json(image, error)) << error;
    // The receiver is started once, after the first image is in place; the second run only
    // replaces the image.
    if (run == 0) ASSERT_TRUE(box.start()) << box.problem();
    SplitSomeTuners();
    // Emptied for each run, or the second log would also hold the lines of the first.
    box.write(kLog, "");
    match[run]();
    after[run] = rcvemu::firmware::dump_image();
    logs[run] = box.log();
  }
  EXPECT_EQ(after[0], after[1]);
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_NE(std::string::npos, logs[0].find("Copy Radio-Channel 8 to both Tuners"));
  rcvemu::firmware::reset();
}

}  // namespace
