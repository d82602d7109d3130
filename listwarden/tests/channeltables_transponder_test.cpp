// The satellite and transponder tables in the emulated firmware: the grouped satellite list,
// lookups, additions in the middle and at the end, and additions the block cannot take.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "channeltables/capacities.h"
#include "channeltables/transponder_block.h"
#include "channeltables/transponder_tables.h"
#include "channeltables_test_fixture.h"
#include "firmware/blocks.h"
#include "platform/firmware_symbols.h"

namespace {

using namespace tables_test;
namespace fw = rcvemu::firmware::detail;

byte* SatRecord(int sat) { return FIS_vFlashBlockSatInfo() + sat * FW_SATELLITE_RECORD_SIZE; }
// The first two bytes of a satellite record hold its transponder count, low byte first.
unsigned SatCount(int sat) { return SatRecord(sat)[0] | SatRecord(sat)[1] << 8; }
// The position counts through the whole block, across satellites. The default size fits satellite
// receivers; terrestrial and cable tests must pass their own.
byte* TpRecord(int position, unsigned size = FW_TP_RECORD_SIZE_SAT) {
  return FIS_vFlashBlockTransponderInfo() + position * size;
}
// Reads with the satellite record size, so it gives sense on satellite receivers alone.
unsigned IdentA(int position) { return TpRecord(position)[10] | TpRecord(position)[11] << 8; }

// Satellites with the given transponder counts; transponder t of satellite s has identA 100 s + t.
json Satellites(const std::vector<unsigned>& counts) {
  json satellites = json::array();
  for (size_t s = 0; s < counts.size(); ++s) {
    json tps = json::array();
    // With counts {3, 2} the block holds the identA values 0, 1, 2, 100, 101. Frequencies start
    // again at 10700 on each satellite, so they don't tell the satellites apart.
    for (unsigned t = 0; t < counts[s]; ++t) tps.push_back(Transponder(100 * s + t, 1, 10700 + t));
    satellites.push_back(Satellite("Sat " + std::to_string(s), 10 * s + 1, tps));
  }
  return satellites;
}

json SatelliteReceiver(const std::vector<unsigned>& counts) {
  json image = SatelliteImage(json::array());
  image["satellites"] = Satellites(counts);
  return image;
}

// FlashTransponderTablesAdd compares satIndex with the satellite it is given, so a test that wants
// success must pass the same number to both.
TransponderRecord NewTransponder(int sat, unsigned identA) {
  TransponderRecord r;
  memset(&r, 0, sizeof r);
  r.satIndex = (uint8_t)sat;
  r.frequency = 12188;
  r.symbolRate = 27500;
  r.identA = (uint16_t)identA;
  r.identB = 1;
  // The transponders of the images are DVB-S, which lookups give as system 0; a lookup of this one
  // must ask for 1.
  r.system = 1;
  r.polarisation = 1;
  return r;
}

// A copy of the satellite block, the transponder block and its count word, to show nothing changed.
struct TablesSnapshot {
  std::vector<byte> satellites, transponders;
  uint32_t countWord;
  TablesSnapshot() {
    // The sizes come from the firmware's layout, so the copies take in the whole blocks, unused
    // records included.
    const fw::BlockLayout& layout = fw::current_layout();
    satellites.assign(FIS_vFlashBlockSatInfo(), FIS_vFlashBlockSatInfo() + layout.satellites);
    transponders.assign(FIS_vFlashBlockTransponderInfo(), FIS_vFlashBlockTransponderInfo() + layout.transponders);
    countWord = fw::transponder_count_word();
  }
  // Compares both copies and the count word, so a count changed without its records also shows.
  bool operator==(const TablesSnapshot&) const = default;
};

TEST(SatelliteTable, ListOfThreeTwoZeroHoldsTwoSatellitesInGroups) {
  PluginReceiver rcv({.image = SatelliteReceiver({3, 2}), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  EXPECT_EQ(2, FlashSatTablesGetTotal());
  EXPECT_EQ(3, FlashTransponderTablesGetTotal(0));
  EXPECT_EQ(2, FlashTransponderTablesGetTotal(1));
  // A satellite past the end and a negative one both give a count of 0 and not an error value.
  EXPECT_EQ(0, FlashTransponderTablesGetTotal(2));
  EXPECT_EQ(0, FlashTransponderTablesGetTotal(-1));
  SatelliteRecord s;
  ASSERT_EQ(1, FlashSatTablesGetInfo(1, &s));
  EXPECT_STREQ("Sat 1", s.name);
  EXPECT_EQ(11, s.position);
  EXPECT_EQ(0, FlashSatTablesGetInfo(2, &s));

  TransponderRecord t;
  ASSERT_EQ(1, FlashTransponderTablesGetInfo(1, 0, &t));
  // The three transponders of satellite 0 come first in the block, so the first of satellite 1 is
  // record 3.
  EXPECT_EQ(IdentA(3), t.identA);
  ASSERT_EQ(1, FlashTransponderTablesGetInfo(1, 1, &t));
  EXPECT_EQ(IdentA(4), t.identA);
  EXPECT_EQ(101, t.identA);
  EXPECT_EQ(1, t.satIndex);
  // The fill pattern shows whether one of the refused reads below writes to the record.
  memset(&t, 0x5A, sizeof t);
  const TransponderRecord untouched = t;
  EXPECT_EQ(0, FlashTransponderTablesGetInfo(1, 2, &t));
  EXPECT_EQ(0, FlashTransponderTablesGetInfo(2, 0, &t));
  EXPECT_EQ(0, FlashTransponderTablesGetInfo(0, -1, &t));
  EXPECT_EQ(0, FlashTransponderTablesGetInfo(0, 0, nullptr));
  EXPECT_EQ(0, memcmp(&untouched, &t, sizeof t));
}

TEST(SatelliteTable, ZeroCountInTheMiddleEndsTheList) {
  PluginReceiver rcv({.image = SatelliteReceiver({3, 2, 4}), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  ASSERT_EQ(3, FlashSatTablesGetTotal());
  // Clears the count in the raw record while satellite 2 and its four transponders stay in the
  // block. The list is read up to the first zero count, so satellite 2 can no longer be reached by
  // any of the calls below.
  SatRecord(1)[0] = SatRecord(1)[1] = 0;
  EXPECT_EQ(1, FlashSatTablesGetTotal());
  SatelliteRecord s;
  EXPECT_EQ(0, FlashSatTablesGetInfo(2, &s));
  EXPECT_EQ(0, FlashTransponderTablesGetTotal(2));
  EXPECT_EQ(-1, FlashTransponderFindIndex2(2, 1, 200, 0));
  // The record names satellite 2 as the call does, so the refusal comes from the shortened list.
  TransponderRecord r = NewTransponder(2, 9);
  EXPECT_EQ(-1, FlashTransponderTablesAdd(2, &r));
}

TEST(SatelliteTable, CountStopsAtTheEndOfAFullBlock) {
  // Every satellite record in use: a count that ran on would read the guard page behind the block.
  const unsigned capacity = FamilyCapacityOf(ST_QMXS)->satellites;
  PluginReceiver rcv({.image = SatelliteReceiver(std::vector<unsigned>(capacity, 1)), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  EXPECT_EQ((int)capacity, FlashSatTablesGetTotal());
  EXPECT_EQ(1, FlashTransponderTablesGetTotal(capacity - 1));
  EXPECT_EQ(0, FlashTransponderTablesGetTotal(capacity));
  // The index is counted within the satellite, so 0 is right even though the records of all the
  // satellites before it lie in front.
  EXPECT_EQ(0, FlashTransponderFindIndex2(capacity - 1, 1, 100 * (capacity - 1), 0));
}

TEST(TransponderTable, FindComparesIdentifiersAndSystemOnly) {
  PluginReceiver rcv({.image = SatelliteReceiver({3, 2}), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  // The expected result is the index on that satellite, not the place in the block: identA 101 is
  // record 4 but gives 1.
  const struct {
    int sat;
    unsigned identB, identA, system;
    int found;
  } cases[] = {
      {0, 1, 2, 0, 2},      // (0, 2) as stored, frequency aside
      {1, 1, 101, 0, 1},    // second of satellite 1, record 4 of the block
      {1, 1, 2, 0, -1},     // identifiers of satellite 0 are not searched on satellite 1
      {0, 1, 2, 1, -1},     // differs in system
      {0, 1, 2, 0x100, 2},  // only the low 8 bits of the system count
      {0, 2, 2, 0, -1},     // differs in identB
      {2, 1, 200, 0, -1},   // no such satellite
      {-1, 1, 0, 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.found, FlashTransponderFindIndex2(c.sat, c.identB, c.identA, c.system))
        << c.sat << " " << c.identB << " " << c.identA << " " << c.system;
  // A transponder that an update moved to another frequency is still found.
  TpRecord(4)[4] ^= 0x55;
  // Record 4 is the second transponder of satellite 1; the changed byte is not among those
  // compared, so the index is still 1.
  EXPECT_EQ(1, FlashTransponderFindIndex2(1, 1, 101, 0));
}

TEST(TransponderTable, FindOnASatelliteWithoutTranspondersGivesNone) {
  json image = {{"model", kTerrestrialModel},
                {"family", "terrestrial"},
                {"satellites", {{{"name", "DVB-T"}, {"transponders", json::array()}}}}};
  PluginReceiver rcv({.image = image, .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  EXPECT_EQ(0, FlashTransponderTablesGetTotal(0));
  // Asks for zeros throughout, which a blank record could match. The count of 0 has to stop the
  // search before it looks at a record.
  EXPECT_EQ(-1, FlashTransponderFindIndex2(0, 0, 0, 0));
}

TEST(TransponderTable, AddToTheFirstSatelliteMovesTheGroupsAbove) {
  PluginReceiver rcv({.image = SatelliteReceiver({3, 2}), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  // Holds the five records of both satellites, to be compared with their places after the move.
  byte before[5][FW_TP_RECORD_SIZE_SAT];
  memcpy(before, TpRecord(0), sizeof before);
  TransponderRecord r = NewTransponder(0, 77);
  // The new transponder goes to the end of its satellite's group, behind records 0 to 2, and the
  // result is its index there.
  ASSERT_EQ(3, FlashTransponderTablesAdd(0, &r));

  // The expected bytes come from the plug-in's own encoder, so this checks the place of the record
  // and not its format.
  byte encoded[FW_TP_RECORD_SIZE_SAT];
  ASSERT_EQ(1, FlashTransponderTablesEncode(encoded, &r));
  EXPECT_EQ(0, memcmp(encoded, TpRecord(3), sizeof encoded)) << "new transponder is record 3";
  EXPECT_EQ(0, memcmp(before[0], TpRecord(0), 3 * FW_TP_RECORD_SIZE_SAT));
  EXPECT_EQ(0, memcmp(before[3], TpRecord(4), 2 * FW_TP_RECORD_SIZE_SAT)) << "records 3 and 4 now 4 and 5";
  // The count of satellite 0 goes from 3 to 4 and the block's count word from 5 to 6, while
  // satellite 1 keeps its 2. The start of satellite 1 follows from the counts before it, so count
  // and records have to change together.
  EXPECT_EQ(4u, SatCount(0));
  EXPECT_EQ(2u, SatCount(1));
  EXPECT_EQ(6u, fw::transponder_count_word());

  TransponderRecord t;
  // Satellite 1 now starts at record 4, so its second transponder is record 5, yet its index on
  // the satellite is still 1.
  ASSERT_EQ(1, FlashTransponderTablesGetInfo(1, 1, &t));
  EXPECT_EQ(101, t.identA);
  EXPECT_EQ(1, FlashTransponderFindIndex2(1, 1, 101, 0));
  EXPECT_EQ(3, FlashTransponderFindIndex2(0, 1, 77, 1));
}

TEST(TransponderTable, AddToTheLastSatelliteMovesNothing) {
  PluginReceiver rcv({.image = SatelliteReceiver({3, 2}), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  const TablesSnapshot before;
  TransponderRecord r = NewTransponder(1, 77);
  // The result is 2, the third place on satellite 1; in the block that is record 5, behind all the
  // others.
  ASSERT_EQ(2, FlashTransponderTablesAdd(1, &r));
  EXPECT_EQ(0, memcmp(before.transponders.data(), TpRecord(0), 5 * FW_TP_RECORD_SIZE_SAT));
  EXPECT_EQ(77u, IdentA(5));
  EXPECT_EQ(3u, SatCount(0));
  EXPECT_EQ(3u, SatCount(1));
  EXPECT_EQ(6u, fw::transponder_count_word());
}

// Additions the tables cannot take give -1 and change no byte of either block.
TEST(TransponderTable, RefusedAdditionsChangeNothing) {
  const struct {
    const char* why;
    std::vector<unsigned> counts;
    // sat goes to the call and satIndex into the record; they are separate so that one case can
    // make them disagree.
    int sat, satIndex;
    int countWordDelta;
  } cases[] = {
      {"satellite already holds 1,024", {1024, 2}, 0, 0, 0},
      {"record names another satellite", {3, 2}, 0, 1, 0},
      {"no such satellite", {3, 2}, 2, 2, 0},
      {"negative satellite", {3, 2}, -1, 0, 0},
      {"count word above the satellites' sum", {3, 2}, 0, 0, 1},
      {"count word below the satellites' sum", {3, 2}, 1, 1, -1},
  };
  for (const auto& c : cases) {
    PluginReceiver rcv({.image = SatelliteReceiver(c.counts), .loadFirmwareFile = true});
    ASSERT_TRUE(rcv.ok()) << rcv.problem() << c.why;
    // Two cases put the count word out of step with the satellites' counts: for {3, 2} it becomes
    // 6 or 4 where the sum is 5. The other cases write back the value that was there.
    fw::set_transponder_count_word(fw::transponder_count_word() + c.countWordDelta);
    // Taken after the count word is set; an earlier copy would differ through the test's own
    // change.
    const TablesSnapshot before;
    TransponderRecord r = NewTransponder(c.satIndex, 77);
    EXPECT_EQ(-1, FlashTransponderTablesAdd(c.sat, &r)) << c.why;
    EXPECT_TRUE(before == TablesSnapshot()) << c.why;
  }
  PluginReceiver rcv({.image = SatelliteReceiver({3}), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  EXPECT_EQ(-1, FlashTransponderTablesAdd(0, nullptr));
}

TEST(TransponderTable, AddToAFullBlockIsRefused) {
  // Six satellites of 1,000 fill the block; one record more (moved or written) lies on the guard page.
  const unsigned capacity = FamilyCapacityOf(ST_QMXS)->transponders;
  // The image is built of satellites with 1,000 transponders each, which fills the block exactly
  // only if the capacity is a multiple of 1,000.
  ASSERT_EQ(0u, capacity % 1000);
  // An add to the first satellite would have to move every later group, an add to the last would
  // just write behind the block's end. Both must be refused. With 1,000 each the satellites are
  // below their own limit of 1,024, so it is the block that has no room.
  for (int sat : {0, (int)capacity / 1000 - 1}) {
    PluginReceiver rcv({.image = SatelliteReceiver(std::vector<unsigned>(capacity / 1000, 1000)),
                       .loadFirmwareFile = true});
    ASSERT_TRUE(rcv.ok()) << rcv.problem();
    // Makes sure that the block is full, as otherwise the add could rightly succeed.
    ASSERT_EQ(capacity, fw::transponder_count_word());
    const TablesSnapshot before;
    TransponderRecord r = NewTransponder(sat, 77);
    EXPECT_EQ(-1, FlashTransponderTablesAdd(sat, &r)) << "satellite " << sat;
    EXPECT_TRUE(before == TablesSnapshot());
  }
}

struct SingleSatelliteFamily {
  unsigned model;
  const char* family;
  // The length of one transponder record in this family's block, needed to find a record and to
  // compare it.
  unsigned recordSize;
};

// Terrestrial and cable receivers keep one satellite entry that holds every transponder; one
// family per test case, since the plug-in keeps the system type of its process's first receiver.
class SingleSatelliteTable : public ::testing::TestWithParam<SingleSatelliteFamily> {};

TEST_P(SingleSatelliteTable, HoldsEveryTransponderAsSatelliteZero) {
  const SingleSatelliteFamily& f = GetParam();
  json tps = {{{"frequency", 474}, {"symbolRate", 6900}, {"identA", 1}, {"identB", 2}},
              {{"frequency", 482}, {"symbolRate", 6900}, {"identA", 3}, {"identB", 4}}};
  // Terrestrial transponders are given without a symbol rate, and the cable entry below has no
  // name.
  if (std::string(f.family) == "terrestrial")
    for (json& tp : tps) tp.erase("symbolRate");
  json satellite = {{"transponders", tps}};
  if (std::string(f.family) == "terrestrial") satellite["name"] = "DVB-T";
  PluginReceiver rcv({.image = json{{"model", f.model}, {"family", f.family}, {"satellites", {satellite}}},
                     .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem() << f.family;
  EXPECT_EQ(1, FlashSatTablesGetTotal()) << f.family;
  EXPECT_EQ(2, FlashTransponderTablesGetTotal(0));
  EXPECT_EQ(0, FlashTransponderTablesGetTotal(1));
  // The arguments are satellite, identB, identA, system: (4, 3) is the second transponder, so the
  // index is 1.
  EXPECT_EQ(1, FlashTransponderFindIndex2(0, 4, 3, 0)) << f.family;

  TransponderRecord r = NewTransponder(0, 5);
  r.identB = 6;
  // NewTransponder sets system 1, but the lookup at the end of this test asks for 0.
  r.system = 0;
  TransponderRecord other = r;
  // Record and call both name satellite 1, so the refusal is due to that satellite not existing
  // and not to a mismatch.
  other.satIndex = 1;
  EXPECT_EQ(-1, FlashTransponderTablesAdd(1, &other)) << f.family;
  ASSERT_EQ(2, FlashTransponderTablesAdd(0, &r)) << f.family;
  EXPECT_EQ(3u, SatCount(0));
  EXPECT_EQ(3u, fw::transponder_count_word());
  // One buffer of the satellite record size is used for both families. The comparison takes in
  // just the family's own record size.
  byte encoded[FW_TP_RECORD_SIZE_SAT];
  ASSERT_EQ(1, FlashTransponderTablesEncode(encoded, &r));
  EXPECT_EQ(0, memcmp(encoded, TpRecord(2, f.recordSize), f.recordSize)) << f.family;
  TransponderRecord t;
  ASSERT_EQ(1, FlashTransponderTablesGetInfo(0, 2, &t));
  EXPECT_EQ(5, t.identA);
  // The frequency comes back whole, which shows that the family's record keeps 12188 uncut.
  EXPECT_EQ(12188u, t.frequency);
  EXPECT_EQ(2, FlashTransponderFindIndex2(0, 6, 5, 0));
}

TEST_P(SingleSatelliteTable, RefusesTheTransponderAfter1024) {
  const SingleSatelliteFamily& f = GetParam();
  json tps = json::array();
  // Fills the one satellite to its limit with identA running from 0 upwards. Cable transponders
  // get a symbol rate as well.
  for (unsigned t = 0; t < TP_PER_SATELLITE_LIMIT; ++t) {
    json tp = {{"frequency", 474 + t}, {"identA", t}, {"identB", 1}};
    if (std::string(f.family) == "cable") tp["symbolRate"] = 6900;
    tps.push_back(tp);
  }
  json satellite = {{"transponders", tps}};
  if (std::string(f.family) == "terrestrial") satellite["name"] = "DVB-T";
  PluginReceiver rcv({.image = json{{"model", f.model}, {"family", f.family}, {"satellites", {satellite}}},
                     .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  const TablesSnapshot before;
  // identA 5000 is not among the stored ones, so the add isn't refused as a duplicate.
  TransponderRecord r = NewTransponder(0, 5000);
  EXPECT_EQ(-1, FlashTransponderTablesAdd(0, &r));
  EXPECT_TRUE(before == TablesSnapshot());
}

// The family string does two jobs: it selects the image's family and names the test case.
INSTANTIATE_TEST_SUITE_P(TerrestrialAndCable, SingleSatelliteTable,
                         ::testing::Values(SingleSatelliteFamily{kTerrestrialModel, "terrestrial", FW_TP_RECORD_SIZE_TER},
                                           SingleSatelliteFamily{kCableModel, "cable", FW_TP_RECORD_SIZE_CAB}),
                         [](const auto& info) { return std::string(info.param.family); });

}  // namespace
