// The lookups that compare keys in the firmware bytes give exactly what reading every record in
// turn gives, on the benchmark receiver (the largest list the plug-in is built for).
#include <gtest/gtest.h>
#include <string.h>

#include "channeltables/capacities.h"
#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "channeltables_test_fixture.h"
#include "platform/firmware_symbols.h"
#include "support/bench_receiver.h"
#include "support/literal_tables.h"

namespace {

using namespace tables_test;
namespace bench = listwarden::bench;

struct Keys {
  word serviceId, pmtPid, pcrPid;
};

Keys KeysOf(int type, int index) {
  ServiceRecord r;
  if (!FlashServiceGetInfo(type, index, &r)) return {0, 0, 0};
  return {r.serviceId, r.pmtPid, r.pcrPid};
}

void ExpectSameServiceFind(int type, Keys k) {
  ServiceRecord fast, plain;
  memset(&fast, 0x11, sizeof fast);
  memset(&plain, 0x11, sizeof plain);
  const int expected = listwarden::literal::ServiceFind(type, k.serviceId, k.pmtPid, k.pcrPid, &plain);
  EXPECT_EQ(expected, FlashServiceFind(type, k.serviceId, k.pmtPid, k.pcrPid, &fast))
      << type << ": " << k.serviceId << "/" << k.pmtPid << "/" << k.pcrPid;
  EXPECT_EQ(0, memcmp(&plain, &fast, sizeof fast)) << "record of " << k.serviceId;
}

TEST(FastLookups, ServiceFindMatchesReadingEveryService) {
  PluginReceiver rcv({.image = bench::bench_image(), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  const int tv = FlashServiceGetTotal(SVC_TV), radio = FlashServiceGetTotal(SVC_RADIO);
  for (int i = 0; i < tv; i += 613) ExpectSameServiceFind(SVC_TV, KeysOf(SVC_TV, i));
  ExpectSameServiceFind(SVC_TV, KeysOf(SVC_TV, tv - 1));
  ExpectSameServiceFind(SVC_RADIO, KeysOf(SVC_RADIO, radio - 1));
  ExpectSameServiceFind(SVC_TV, KeysOf(SVC_RADIO, 7));   // radio keys are not in the TV table
  ExpectSameServiceFind(SVC_TV, {1, 32, 34});            // one key off
  ExpectSameServiceFind(SVC_TV, {0xFFFF, 0xFFFF, 0xFFFF});
  // A twin of the last service placed early: both forms give the first.
  memcpy(FIS_vFlashBlockTVServices() + 4 * FW_SERVICE_RECORD_SIZE + 4,
         FIS_vFlashBlockTVServices() + (tv - 1) * FW_SERVICE_RECORD_SIZE + 4, 6);
  ExpectSameServiceFind(SVC_TV, KeysOf(SVC_TV, tv - 1));
}

void ExpectSameTransponderFind(int sat, word identB, word identA, dword system) {
  EXPECT_EQ(listwarden::literal::TransponderFindIndex2(sat, identB, identA, system),
            FlashTransponderFindIndex2(sat, identB, identA, system))
      << "satellite " << sat << ": " << identB << "/" << identA << " system " << system;
}

void ExpectSameTransponderFinds(const bench::BenchShape& shape) {
  for (int sat = 0; sat < (int)shape.satellites; sat += 9) {
    const int n = (int)bench::satellite_tp_count(shape, sat);
    for (int t : {0, n / 2, n - 1}) {
      // The keys the benchmark receiver gives transponder t of the satellite.
      const word identA = (word)(t + 1), identB = (word)(sat + 1);
      const dword system = t % 3 ? 0 : 1;
      ExpectSameTransponderFind(sat, identB, identA, system);
      ExpectSameTransponderFind(sat, identB, identA, system ^ 1);
    }
    ExpectSameTransponderFind(sat, sat + 1, 0xFFFF, 0);
  }
}

TEST(FastLookups, TransponderFindMatchesReadingEveryTransponder) {
  const bench::BenchShape shape;
  PluginReceiver rcv({.image = bench::bench_image(shape), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  ASSERT_EQ(999, FlashTransponderFindIndex2(0, 1, 1000, 1));  // the last of the big satellite, DVB-S2
  ExpectSameTransponderFinds(shape);
  // A damaged block: a record of satellite 0 that names satellite 9, and a record count that falls
  // short of the satellites' sum. Both forms see the same records.
  FIS_vFlashBlockTransponderInfo()[500 * FW_TP_RECORD_SIZE_SAT] = 9;
  ExpectSameTransponderFinds(shape);
  byte* countWord = FIS_vFlashBlockTransponderInfo() - 4;
  countWord[0] = 0x10;  // 4,880 instead of 5,000
  ExpectSameTransponderFinds(shape);
}

}  // namespace
