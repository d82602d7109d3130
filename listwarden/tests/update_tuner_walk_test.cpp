// The tuner-list check and match read the services' tuner bits a range at a time; what they log,
// give, list and write is what the walk with one table call per service gives, on lists that
// cross the range reads' chunks, with more satellites than the known list holds, and with a
// service count beyond the table's capacity.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "channeltables/capacities.h"
#include "channeltables/service_table.h"
#include "core/log.h"
#include "firmware/firmware.h"
#include "platform/firmware_symbols.h"
#include "support/bench_receiver.h"
#include "support/literal_tables.h"
#include "support/plugin_receiver.h"
#include "update/apply.h"
#include "update/tuner_check.h"
#include "update/update_record.h"

namespace {

using listwarden::testing::kNoChannelService;
using listwarden::testing::PluginReceiver;
namespace bench = listwarden::bench;

struct Outcome {
  int result = 0;
  std::string log;
  std::vector<std::pair<std::string, unsigned>> known;
  std::string lastService, lastSatellite;
  unsigned lastSatIndex = 0, lastTuners = 0;
  nlohmann::json tables;
};

// Services whose tuner bits the cases clear: both sides of the first chunk boundaries, the last.
const int kOffTuner[] = {0, 255, 256, 257, 511, 512, 700};

enum class Damage { none, countBeyondCapacity };

// Boots the receiver, clears tuner 2 (or both) of some services, applies the damage, and runs one
// check or match from an empty known-satellite list.
Outcome RunWalk(const bench::BenchShape& shape, Damage damage, int (*check)(), void (*match)()) {
  PluginReceiver box({.channelServiceUrl = kNoChannelService, .image = bench::bench_image(shape), .settle = true});
  Outcome o;
  if (!box.start()) {
    ADD_FAILURE() << box.problem();
    return o;
  }
  byte* tv = FIS_vFlashBlockTVServices();
  for (int i : kOffTuner) tv[i * FW_SERVICE_RECORD_SIZE + 3] &= i % 2 ? 0xF7 : 0xF3;
  byte* radio = FIS_vFlashBlockRadioServices();
  const int lastRadio = FlashServiceGetTotal(SVC_RADIO) - 1;
  radio[lastRadio * FW_SERVICE_RECORD_SIZE + 3] &= 0xFB;
  if (damage == Damage::countBeyondCapacity) {
    *FIS_vnTvSvc() = 12003;
    // The unreadable tail takes the tuner bits of the last service read in full: here the radio
    // service on one tuner, so the tail shows up in the log instead of passing as matching.
    EXPECT_TRUE(FlashServiceGetInfo(SVC_RADIO, lastRadio, &tmpserviceInfo)) << "last radio service unreadable";
  }
  totalsats = 0;
  const std::size_t from = box.log().size();
  if (check) o.result = check();
  if (match) match();
  o.log = box.log().substr(from);
  for (int32_t i = 0; i < totalsats; ++i) o.known.emplace_back(satellite[i].name, satellite[i].position);
  o.lastService = tmpserviceInfo.name;
  o.lastSatellite = satTable.name;
  o.lastSatIndex = tmpserviceInfo.satIndex;
  o.lastTuners = tmpserviceInfo.tuners;
  if (damage == Damage::none) o.tables = rcvemu::firmware::dump_image();
  return o;
}

void ExpectSame(const Outcome& fast, const Outcome& plain) {
  EXPECT_EQ(fast.result, plain.result);
  EXPECT_EQ(fast.log, plain.log);
  EXPECT_EQ(fast.known, plain.known);
  EXPECT_EQ(fast.lastService, plain.lastService);
  EXPECT_EQ(fast.lastSatellite, plain.lastSatellite);
  EXPECT_EQ(fast.lastSatIndex, plain.lastSatIndex);
  EXPECT_EQ(fast.lastTuners, plain.lastTuners);
  EXPECT_TRUE(fast.tables == plain.tables) << "the tables differ after the walk";
}

struct Case {
  const char* name;
  unsigned tvServices, satellites;
  Damage damage;
};

const Case kCases[] = {
    {"chunks", 1000, 100, Damage::none},
    {"known list full", 1000, 140, Damage::none},
    {"count beyond capacity", 12000, 100, Damage::countBeyondCapacity},
};

TEST(TunerWalk, CheckGivesWhatOneCallPerServiceGives) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bench::BenchShape shape = bench::shape_with_services(c.tvServices);
    shape.satellites = c.satellites;
    const Outcome fast = RunWalk(shape, c.damage, &VerifyChannelList, nullptr);
    const Outcome plain = RunWalk(shape, c.damage, &listwarden::literal::VerifyChannelList, nullptr);
    ExpectSame(fast, plain);
    EXPECT_EQ(fast.result, 0);
    EXPECT_NE(fast.log.find("for channel 256 (only on Tuner 1)\r\n"), std::string::npos);
    EXPECT_NE(fast.log.find("for channel 701 (only on Tuner 0)\r\n"), std::string::npos);
    if (c.satellites > KNOWN_SATELLITES) EXPECT_NE(fast.log.find("Satellite list full"), std::string::npos);
    if (c.damage == Damage::countBeyondCapacity)
      EXPECT_NE(fast.log.find("for channel 12003 (only on Tuner"), std::string::npos) << "unreadable tail not checked";
  }
}

TEST(TunerWalk, MatchWritesWhatOneCallPerServiceWrites) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bench::BenchShape shape = bench::shape_with_services(c.tvServices);
    shape.satellites = c.satellites;
    const Outcome fast = RunWalk(shape, c.damage, nullptr, &ModifyChannellist);
    const Outcome plain = RunWalk(shape, c.damage, nullptr, &listwarden::literal::ModifyChannellist);
    ExpectSame(fast, plain);
    EXPECT_NE(fast.log.find("Copy TV-Channel 513 to both Tuners\r\n"), std::string::npos);
    const std::string lastRadio = "Copy Radio-Channel " + std::to_string(shape.radioServices) + " to both Tuners\r\n";
    EXPECT_NE(fast.log.find(lastRadio), std::string::npos);
  }
}

}  // namespace
