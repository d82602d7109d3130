// Lookups scoped to one transport stream and a transponder retuned in place: a service found only
// on the satellite and transponder asked for, a transponder found only with the same ids and
// tuning, a retune that changes the tuning values and no other bit, and a rewrite that keeps the
// receiver's own (long) service name.
#include <gtest/gtest.h>
#include <string.h>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "channeltables_test_fixture.h"
#include "firmware/blocks.h"
#include "firmware/name_pool.h"
#include "firmware/firmware.h"
#include "platform/firmware_symbols.h"

namespace {

using namespace tables_test;
namespace fw = rcvemu::firmware::detail;

json Sat(unsigned identA, unsigned identB, unsigned frequency, const char* pol, const char* system) {
  json tp = Transponder(identA, identB, frequency, system);
  tp["polarisation"] = pol;
  return tp;
}

json On(json service, unsigned satellite, unsigned tp) {
  service["satellite"] = satellite;
  service["transponder"] = tp;
  return service;
}

// Two satellites: 19.2E (position 192) carries ONID/TSID 1/1 at 11494 H and 2/1 at 11523 H, and the
// same ids 1/1 once more at 12000 V; 16.0E (position 160) carries 1/1 at 10721 H. Service (70, 0, 0)
// sits on each stream, as (SID, 0, 0) keys do in real lists, and on both carriers of ids 1/1.
json StreamsImage() {
  json image = SatelliteImage(json::array());
  image["satellites"] = {
      Satellite("Astra 19.2E", 192,
                {Sat(1, 1, 11494, "H", "DVB-S"), Sat(2, 1, 11523, "H", "DVB-S"), Sat(1, 1, 12000, "V", "DVB-S2")}),
      Satellite("Eutelsat 16E", 160, json::array({Sat(1, 1, 10721, "H", "DVB-S")}))};
  image["tvServices"] = {On(Service(70, 0, 0, "On 16E"), 1, 0), On(Service(70, 0, 0, "Astra 2/1"), 0, 1),
                         On(Service(70, 0, 0, "Astra 1/1"), 0, 0), On(Service(71, 0, 0, "Only 16E"), 1, 0),
                         On(Service(70, 0, 0, "Astra 1/1 12000"), 0, 2)};
  image["radioServices"] = {On(Service(70, 0, 0, "Radio 1/1"), 0, 0)};
  return image;
}

TEST(ServiceOnStream, FindsOnlyTheServiceOfThatSatelliteAndTransponder) {
  PluginReceiver rcv({.image = StreamsImage(), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  const struct {
    int type;
    unsigned serviceId, position, identA, identB;
    int found;
  } cases[] = {
      {0, 70, 192, 1, 1, 2},   // the first of (70, 0, 0) in the table is on 16.0E: passed over
      {0, 70, 192, 2, 1, 1},   // the other stream of the same satellite
      {0, 70, 160, 1, 1, 0},   // same ids on another satellite
      {0, 71, 192, 1, 1, -1},  // its keys exist, but only on 16.0E
      {0, 70, 130, 1, 1, -1},  // no satellite with that position
      {0, 70, 192, 3, 1, -1},  // no transponder with those ids
      {1, 70, 192, 1, 1, 0},   // the radio table is searched for radio records
      {2, 70, 192, 1, 1, -1},
  };
  for (const auto& c : cases) {
    ServiceRecord r;
    memset(&r, 0x5A, sizeof r);
    const int found =
        FlashServiceFindOnStream(c.type, c.serviceId, 0, 0, c.position, c.identA, c.identB, nullptr, &r);
    EXPECT_EQ(c.found, found) << c.type << " " << c.serviceId << " " << c.position << " " << c.identA;
    if (found >= 0) EXPECT_EQ(c.serviceId, r.serviceId);
  }
  EXPECT_EQ(1, FlashServiceFindOnStream(0, 70, 0, 0, 192, 2, 1, nullptr, nullptr));

  // Ids 1/1 on two carriers of 19.2E: the service on the preferred tuning, else the first one.
  TransponderRecord tuning;
  memset(&tuning, 0, sizeof tuning);
  tuning.symbolRate = 27500;
  const struct {
    unsigned frequency, polarisation, system;
    int found;
  } preferred[] = {{12000, 0, 1, 4}, {11494, 1, 0, 2}, {11900, 0, 1, 2}};
  for (const auto& p : preferred) {
    tuning.frequency = p.frequency;
    tuning.polarisation = (uint8_t)p.polarisation;
    tuning.system = (uint8_t)p.system;
    ServiceRecord r;
    EXPECT_EQ(p.found, FlashServiceFindOnStream(0, 70, 0, 0, 192, 1, 1, &tuning, &r)) << p.frequency;
  }
}

TEST(TransponderTuned, NeedsTheIdsAndTheSameTuning) {
  PluginReceiver rcv({.image = StreamsImage(), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  TransponderRecord r;
  memset(&r, 0, sizeof r);
  r.symbolRate = 27500;
  const struct {
    const char* what;
    int sat;
    unsigned identA, frequency, polarisation, system;
    int found;
  } cases[] = {
      {"ids and tuning", 0, 2, 11523, 1, 0, 1},
      {"the same carrier 2 MHz off", 0, 2, 11521, 1, 0, 1},
      {"ids at another frequency", 0, 2, 12188, 1, 0, -1},
      {"ids twice: the one with the tuning", 0, 1, 12000, 0, 1, 2},
      {"ids on the other polarisation", 0, 2, 11523, 0, 0, -1},
      {"ids on the other system", 0, 2, 11523, 1, 1, -1},
      {"other ids at the frequency", 0, 3, 11523, 1, 0, -1},
      {"ids and tuning of another satellite", 0, 1, 10721, 1, 0, -1},
      {"no such satellite", 2, 1, 10721, 1, 0, -1},
  };
  for (const auto& c : cases) {
    r.identA = (uint16_t)c.identA;
    r.identB = 1;
    r.frequency = c.frequency;
    r.polarisation = (uint8_t)c.polarisation;
    r.system = (uint8_t)c.system;
    EXPECT_EQ(c.found, FlashTransponderFindTuned(c.sat, &r)) << c.what;
  }
  EXPECT_EQ(-1, FlashTransponderFindTuned(0, nullptr));
}

// The neutral record a retune is given: every tuning value set, and ids and opaque values that
// must not reach the firmware.
TransponderRecord RetuneTo() {
  TransponderRecord r;
  memset(&r, 0, sizeof r);
  r.satIndex = 9;
  r.frequency = 12015;
  r.symbolRate = 29900;
  r.polarisation = 1;
  r.system = 1;
  r.modulation = 2;
  r.identA = 999;
  r.identB = 999;
  r.opaque36 = 5;
  r.opaque16 = 77;
  return r;
}

struct RetuneCase {
  const char* family;
  json image;
  json expected;  // the retuned transponder as the image shows it afterwards
};

class Retune : public ::testing::TestWithParam<RetuneCase> {};

// Transponder 0 of satellite 0 is retuned; the other transponders, every other field of this one
// and the services are exactly as before.
TEST_P(Retune, WritesTheTuningValuesOnly) {
  PluginReceiver rcv({.image = GetParam().image, .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem() << GetParam().family;
  const json before = rcvemu::firmware::dump_image();
  const TransponderRecord r = RetuneTo();
  ASSERT_EQ(1, FlashTransponderTablesRetune(0, 0, &r));
  json expected = before;
  expected["satellites"][0]["transponders"][0] = GetParam().expected;
  EXPECT_EQ(expected, rcvemu::firmware::dump_image());
}

TEST_P(Retune, RefusedRetunesWriteNothing) {
  PluginReceiver rcv({.image = GetParam().image, .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  const json before = rcvemu::firmware::dump_image();
  const TransponderRecord r = RetuneTo();
  EXPECT_EQ(0, FlashTransponderTablesRetune(0, 2, &r));
  EXPECT_EQ(0, FlashTransponderTablesRetune(0, -1, &r));
  EXPECT_EQ(0, FlashTransponderTablesRetune(2, 0, &r));
  EXPECT_EQ(0, FlashTransponderTablesRetune(0, 0, nullptr));
  EXPECT_EQ(before, rcvemu::firmware::dump_image());
}

json WithServices(json image) {
  image["tvServices"] = {Service(1, 0, 0, "A", 0), Service(2, 0, 0, "B", 1)};
  return image;
}

// Opaque bits set everywhere the layouts have them, so a retune that cleared one would show.
const json kSatTp = {{"frequency", 10949}, {"symbolRate", 27500}, {"identA", 6500}, {"identB", 318},
                     {"polarisation", "V"}, {"system", "DVB-S"}, {"opaque36", 5}, {"opaque24", 9},
                     {"opaque20", 1},       {"opaque38", 6},     {"opaque40", 200}, {"opaque32", 1},
                     {"opaque42", 12345}};
const json kTerTp = {{"frequency", 562000}, {"identA", 3},      {"identB", 8903},   {"opaque10", 1},
                     {"opaque11", 2},       {"opaque36", 3},    {"opaque28", 4},    {"opaque38", 5},
                     {"opaque16", 600}};
const json kCabTp = {{"frequency", 346000}, {"symbolRate", 6900}, {"identA", 1}, {"identB", 1051},
                     {"modulation", 3},     {"opaque36", 7},      {"opaque0", 170}};

json Merged(json base, const json& changes) {
  base.update(changes);
  return base;
}

const RetuneCase kRetuneCases[] = {
    {"satellite",
     WithServices({{"model", kSatelliteModel},
                   {"family", "satellite"},
                   {"satellites", {Satellite("Hotbird", 130, {kSatTp, Transponder(7, 318, 11034)}),
                                   Satellite("Astra", 192, json::array({Transponder(1, 1, 11494)}))}}}),
     Merged(kSatTp, {{"frequency", 12015}, {"symbolRate", 29900}, {"polarisation", "H"}, {"system", "DVB-S2"},
                     {"modulation", 2}})},
    {"terrestrial",
     WithServices({{"model", kTerrestrialModel},
                   {"family", "terrestrial"},
                   {"satellites", {{{"name", "DVB-T"}, {"transponders", {kTerTp, {{"frequency", 594000}, {"identA", 10}, {"identB", 8383}}}}}}}}),
     Merged(kTerTp, {{"frequency", 12015}})},
    {"cable",
     WithServices({{"model", kCableModel},
                   {"family", "cable"},
                   {"satellites", {{{"transponders", {kCabTp, {{"frequency", 354000}, {"symbolRate", 6900}, {"identA", 1}, {"identB", 1052}}}}}}}}),
     Merged(kCabTp, {{"frequency", 12015}, {"symbolRate", 29900}, {"modulation", 2}})},
};

INSTANTIATE_TEST_SUITE_P(Families, Retune, ::testing::ValuesIn(kRetuneCases),
                         [](const auto& info) { return std::string(info.param.family); });

// On a satellite receiver the transponders lie grouped by satellite: a retune of satellite 1's
// transponder writes that satellite's record, not the one at the same place in the block.
TEST(RetuneGrouped, WritesTheRecordOfThatSatellite) {
  PluginReceiver rcv({.image = WithServices(kRetuneCases[0].image), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  const json before = rcvemu::firmware::dump_image();
  const TransponderRecord r = RetuneTo();
  ASSERT_EQ(1, FlashTransponderTablesRetune(1, 0, &r));
  const json after = rcvemu::firmware::dump_image();
  EXPECT_EQ(after["satellites"][0], before["satellites"][0]);
  EXPECT_EQ(after["satellites"][1]["transponders"][0]["frequency"], 12015);
  EXPECT_EQ(after["satellites"][1]["transponders"][0]["identA"], 1);
}

TEST(ServiceKeepName, RewritesEveryFieldButTheReceiversName) {
  const std::string longName = "Das Erste HD mit einem sehr langen Namen";
  PluginReceiver rcv({.image = SatelliteImage({Service(1, 10, 11, longName), Service(2, 20, 21, "Other")}),
                     .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  ServiceRecord r;
  ASSERT_EQ(1, FlashServiceGetInfo(0, 0, &r));
  const byte* slot = FIS_vFlashBlockTVServices();
  const uint32_t nameOffset = slot[16] | slot[17] << 8 | slot[18] << 16 | (uint32_t)slot[19] << 24;
  const uint32_t references = fw::pool_references(nameOffset);
  r.pmtPid = 5116;
  r.tpIndex = 1;
  strcpy(r.name, "Cut");
  strcpy(r.provider, "ARD");
  ASSERT_EQ(1, FlashServiceSetInfoKeepName(0, 0, &r));
  const json after = rcvemu::firmware::dump_image();
  EXPECT_EQ(after["tvServices"][0]["name"], longName);
  EXPECT_EQ(after["tvServices"][0]["pmtPid"], 5116);
  EXPECT_EQ(after["tvServices"][0]["transponder"], 1);
  EXPECT_EQ(after["tvServices"][0]["provider"], "ARD");
  EXPECT_EQ(references, fw::pool_references(nameOffset));
  EXPECT_EQ(0, FlashServiceSetInfoKeepName(0, 2, &r));
  EXPECT_EQ(0, FlashServiceSetInfoKeepName(0, 0, nullptr));
}

}  // namespace
