// The service table in the emulated firmware: codec round trips, cutting, find, add, move.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "channeltables/capacities.h"
#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "channeltables_test_fixture.h"
#include "firmware/name_pool.h"
#include "platform/firmware_symbols.h"

namespace {

using namespace tables_test;

// Returns a pointer into the live TV block with no bounds check, so a test can read a record's raw
// bytes past the plug-in's codec, overwrite them, or reach the free slot behind the last service.
byte* TvRecord(int index) { return FIS_vFlashBlockTVServices() + index * FW_SERVICE_RECORD_SIZE; }
// Puts four bytes together with the lowest first. The cast on the top byte keeps the result
// unsigned; without it a byte of 0x80 or more would be shifted into the sign of an int.
uint32_t Le32(const byte* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// Service i gets the keys 100 + i, 200 + i and 300 + i, so service 3 is (103, 203, 303). The
// service id thus tells which original service lies at a place after the table has changed.
json EightServices() {
  json list = json::array();
  for (unsigned i = 0; i < 8; ++i) list.push_back(Service(100 + i, 200 + i, 300 + i, "Service " + std::to_string(i)));
  return list;
}

struct FamilyCase {
  unsigned model;
  const char* family;
  json transponders;
};

// One family per test case: the plug-in keeps the system type of its process's first receiver.
const char* const kFamilyNames[] = {"satellite", "terrestrial", "cable"};
// The parameter is an index into both kFamilyNames and the families array of the test, so the two
// must list the families in the same order.
class ServiceTableFamily : public ::testing::TestWithParam<int> {};

// Decodes a record, writes the decoded form back and compares the raw bytes before and after. The
// four bytes from 16 hold the offset of the name in the pool and are left out, because writing the
// name may store it anew; the name is checked through the pool instead.
TEST_P(ServiceTableFamily, RecordsComeBackBitForBit) {
  json svc = Service(28006, 101, 255, "Das Erste HD");
  // The fields are set to values other than zero, so that one dropped on the way through decoding
  // and encoding shows up in the byte comparison.
  svc.update({{"provider", "ARD"}, {"scrambled", true}, {"opaque1", 0xA5}, {"opaque4", 1}, {"opaque12", 1},
              {"opaque30", 0x1234}, {"opaque32", 0x5678}, {"opaque34", 0x9ABC}, {"opaque36", 0xDEF0},
              {"opaque102", 0x0FF0}, {"opaque104", "0102030405fe"}, {"transponder", 1}});
  // Each family has two transponders because the service refers to transponder 1, the second one
  // counted from zero.
  const FamilyCase families[] = {
      {kSatelliteModel, "satellite", {Transponder(1, 1, 11494), Transponder(2, 1, 11523)}},
      {kTerrestrialModel, "terrestrial", {{{"frequency", 474}, {"identA", 1}, {"identB", 2}}, {{"frequency", 482}, {"identA", 3}, {"identB", 4}}}},
      {kCableModel, "cable", {{{"frequency", 346}, {"symbolRate", 6900}, {"identA", 1}, {"identB", 2}}, {{"frequency", 354}, {"symbolRate", 6900}, {"identA", 3}, {"identB", 4}}}},
  };
  const FamilyCase& f = families[GetParam()];
  json image = {{"model", f.model}, {"family", f.family}, {"tvServices", json::array({svc})},
                {"satellites", {{{"name", "Sat"}, {"position", 1}, {"transponders", f.transponders}}}}};
  // A terrestrial entry is left with a name and no position, a cable entry with neither.
  if (std::string(f.family) != "satellite") image["satellites"][0].erase("position");
  if (std::string(f.family) == "cable") image["satellites"][0].erase("name");
  PluginReceiver rcv({.image = image, .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem() << f.family;
  // Copied before the first call, since FlashServiceSetInfo writes over the same record.
  byte before[FW_SERVICE_RECORD_SIZE];
  memcpy(before, TvRecord(0), sizeof before);
  ServiceRecord r;
  ASSERT_EQ(1, FlashServiceGetInfo(SVC_TV, 0, &r)) << f.family;
  EXPECT_STREQ("Das Erste HD", r.name);
  EXPECT_STREQ("ARD", r.provider);
  EXPECT_EQ(1, r.tpIndex);
  EXPECT_EQ(1u, r.scrambled);
  ASSERT_EQ(1, FlashServiceSetInfo(SVC_TV, 0, &r));
  EXPECT_EQ(0, memcmp(before, TvRecord(0), 16)) << f.family;
  EXPECT_EQ(0, memcmp(before + 20, TvRecord(0) + 20, 12)) << f.family;
  EXPECT_EQ("Das Erste HD", rcvemu::firmware::detail::pool_name(Le32(TvRecord(0) + 16)));
  // This record is the one service with that name, so the pool must count one reference after the
  // rewrite. A second would mean that the new name was stored without giving up the old.
  EXPECT_EQ(1u, rcvemu::firmware::detail::pool_references(Le32(TvRecord(0) + 16))) << "old name not released";
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, ServiceTableFamily, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(kFamilyNames[info.param]); });

TEST(ServiceTable, WideValuesAreCutAndTextsEndAtTheirLimits) {
  PluginReceiver rcv({.image = SatelliteImage(json::array({Service(1, 2, 3, "A service name of thirty chars")})),
                     .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  ServiceRecord r;
  ASSERT_EQ(1, FlashServiceGetInfo(SVC_TV, 0, &r));
  EXPECT_STREQ("A service name of thir", r.name);  // 22 characters
  // A provider entry filled to its last byte decodes to its first 20 characters.
  memset(FIS_vFlashBlockProviderInfo() + 5 * FW_PROVIDER_ENTRY_SIZE, 'P', FW_PROVIDER_ENTRY_SIZE);
  // Bytes 20 and 21 hold the provider's index, low byte first, so 5 and 0 lead to the entry just
  // filled. That entry has no terminating zero, and the decoder has to stop by itself.
  TvRecord(0)[20] = 5;
  TvRecord(0)[21] = 0;
  ASSERT_EQ(1, FlashServiceGetInfo(SVC_TV, 0, &r));
  EXPECT_EQ(std::string(20, 'P'), r.provider);

  // Starts from zero so that the bits in the first word come from the four fields set here.
  memset(&r, 0, sizeof r);
  r.tpIndex = 1024 + 1;  // 10 bits
  r.tuners = 7;          // 2 bits
  r.scrambled = 2;       // flags keep bit 0
  r.opaque4 = 3;
  ASSERT_EQ(1, FlashServiceSetInfo(SVC_TV, 0, &r));
  // 1025 cut to 10 bits is 1 and lands at bit 16; 7 cut to 2 bits is 3 and lands at bit 26. Bit 0
  // of scrambled (2) is clear and adds nothing, while bit 0 of opaque4 (3) is set and becomes bit
  // 31.
  EXPECT_EQ((1u << 16) | (3u << 26) | (1u << 31), Le32(TvRecord(0)));
}

TEST(ServiceTable, CountsAndBadIndicesFail) {
  PluginReceiver rcv({.image = SatelliteImage(EightServices(), json::array({Service(9, 9, 9, "Radio")})),
                     .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  EXPECT_EQ(8, FlashServiceGetTotal(SVC_TV));
  EXPECT_EQ(1, FlashServiceGetTotal(5));  // any type but 0 counts radio services
  ServiceRecord r;
  // A fill pattern makes a write by one of the refused calls visible in the comparison below.
  memset(&r, 0x5A, sizeof r);
  const ServiceRecord untouched = r;
  // The type that was counted as radio above is refused here: reading a record needs an exact
  // type.
  EXPECT_EQ(0, FlashServiceGetInfo(5, 0, &r));
  // Eight services take the places 0 to 7, so 8 is the first index past the end.
  EXPECT_EQ(0, FlashServiceGetInfo(SVC_TV, 8, &r));
  EXPECT_EQ(0, FlashServiceGetInfo(SVC_TV, -1, &r));
  EXPECT_EQ(0, FlashServiceGetInfo(SVC_TV, 0, nullptr));
  EXPECT_EQ(0, memcmp(&untouched, &r, sizeof r));
  EXPECT_EQ(1, FlashServiceGetInfo(SVC_RADIO, 0, &r));
  EXPECT_STREQ("Radio", r.name);
}

TEST(ServiceTable, FindGivesTheFirstMatch) {
  json list = EightServices();
  list[6] = Service(103, 203, 303, "Twin");  // same keys as service 3
  PluginReceiver rcv({.image = SatelliteImage(list), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  ServiceRecord r;
  EXPECT_EQ(3, FlashServiceFind(SVC_TV, 103, 203, 303, &r));
  EXPECT_STREQ("Service 3", r.name);
  // The record pointer is optional: with null the place is still returned.
  EXPECT_EQ(7, FlashServiceFind(SVC_TV, 107, 207, 307, nullptr));
  // All three keys must match; here just the last one differs, 304 against 303.
  EXPECT_EQ(-1, FlashServiceFind(SVC_TV, 103, 203, 304, &r));
  EXPECT_EQ(-1, FlashServiceFind(SVC_RADIO, 103, 203, 303, &r));
  EXPECT_EQ(-1, FlashServiceFind(2, 103, 203, 303, &r));
}

TEST(ServiceTable, TuningReadGivesWhatAFullReadGives) {
  json list = EightServices();
  // Runs through the four values of the two-bit field; service 5, for example, gets 1.
  for (unsigned i = 0; i < 8; ++i) list[i]["tuners"] = i % 4;
  json image = SatelliteImage(list);
  image["satellites"].push_back(Satellite("Hotbird 13.0E", 130, json::array({Transponder(7, 318, 10992)})));
  list[5]["satellite"] = 1;
  // SatelliteImage took a copy of the list before service 5 was put on the second satellite, so
  // the changed list has to be assigned again.
  image["tvServices"] = list;
  PluginReceiver rcv({.image = image, .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  for (int i = 0; i < 8; ++i) {
    ServiceRecord r;
    // 0xEE is none of the expected values (satellites 0 and 1, tuners 0 to 3), so a call that
    // returned 1 without writing would be caught.
    byte satIndex = 0xEE, tuners = 0xEE;
    ASSERT_EQ(1, FlashServiceGetInfo(SVC_TV, i, &r));
    ASSERT_EQ(1, FlashServiceGetTuning(SVC_TV, i, &satIndex, &tuners));
    EXPECT_EQ(r.satIndex, satIndex) << i;
    EXPECT_EQ(r.tuners, tuners) << i;
  }
  // One pair serves all the refused calls below and is checked once at the end. The call with a
  // null satellite pointer must leave the tuners alone too.
  byte satIndex = 0xEE, tuners = 0xEE;
  EXPECT_EQ(0, FlashServiceGetTuning(SVC_TV, 8, &satIndex, &tuners));
  EXPECT_EQ(0, FlashServiceGetTuning(SVC_RADIO, 0, &satIndex, &tuners));
  EXPECT_EQ(0, FlashServiceGetTuning(2, 0, &satIndex, &tuners));
  EXPECT_EQ(0, FlashServiceGetTuning(SVC_TV, 0, nullptr, &tuners));
  EXPECT_EQ(0xEE, satIndex);
  EXPECT_EQ(0xEE, tuners);
}

TEST(ServiceTable, AddAppendsAndReleasesNoStaleName) {
  PluginReceiver rcv({.image = SatelliteImage(EightServices()), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  // Slot 8 holds no service but stale bytes naming service 0's name.
  memcpy(TvRecord(8), TvRecord(0), FW_SERVICE_RECORD_SIZE);
  const uint32_t name0 = Le32(TvRecord(0) + 16);
  ServiceRecord r;
  ASSERT_EQ(1, FlashServiceGetInfo(SVC_TV, 5, &r));
  // The new record keeps the other two keys of service 5, so it can be found as (999, 205, 305).
  r.serviceId = 999;
  ASSERT_EQ(1, FlashServiceAdd(SVC_TV, &r));
  EXPECT_EQ(9, FlashServiceGetTotal(SVC_TV));
  EXPECT_EQ(8, FlashServiceFind(SVC_TV, 999, 205, 305, nullptr));
  // The stale bytes in slot 8 were copied raw and hold no counted reference. Had the add released
  // the name they point to, service 0 would have lost its own and the count would not be 1.
  EXPECT_EQ(1u, rcvemu::firmware::detail::pool_references(name0));
  ASSERT_EQ(1, FlashServiceGetInfo(SVC_TV, 0, &r));
  EXPECT_STREQ("Service 0", r.name);
}

TEST(ServiceTable, AddToAFullBlockFails) {
  const FamilyCapacity* capacity = FamilyCapacityOf(ST_QMXS);
  json tv = json::array(), radio = json::array();
  // Fills both blocks to the capacities of the plug-in's family table, so that each add is refused
  // for lack of room.
  for (unsigned i = 0; i < capacity->tvServices; ++i) tv.push_back(Service(i, 1, 1, "S"));
  for (unsigned i = 0; i < capacity->radioServices; ++i) radio.push_back(Service(i, 1, 1, "R"));
  PluginReceiver rcv({.image = SatelliteImage(tv, radio), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  ServiceRecord r;
  ASSERT_EQ(1, FlashServiceGetInfo(SVC_TV, 0, &r));
  EXPECT_EQ(0, FlashServiceAdd(SVC_TV, &r));  // one record more would lie on the guard page
  EXPECT_EQ(0, FlashServiceAdd(SVC_RADIO, &r));
  // A refused add must not raise the count either.
  EXPECT_EQ((int)capacity->tvServices, FlashServiceGetTotal(SVC_TV));
  EXPECT_EQ((int)capacity->radioServices, FlashServiceGetTotal(SVC_RADIO));
}

struct MoveCase {
  int from, to;
  int order[8];        // service (by original number) at each place afterwards
  int favourites[5];   // TV entries 2, 3, 5, 6 and radio entry 3, afterwards
  int timers[3];       // TV timers for 4 and 2, radio timer for 2, afterwards
};

// In the first case service 2 goes to place 5 and 3, 4 and 5 each step down by one. The favourites
// 2, 3, 5, 6 therefore become 5, 2, 4, 6 and the TV timers 4, 2 become 3, 5. Radio numbers stay as
// they are, though they look like TV numbers that move.
const MoveCase kMoves[] = {
    {2, 5, {0, 1, 3, 4, 5, 2, 6, 7}, {5, 2, 4, 6, 3}, {3, 5, 2}},
    {5, 2, {0, 1, 5, 2, 3, 4, 6, 7}, {3, 4, 2, 6, 3}, {5, 3, 2}},
    {4, 4, {0, 1, 2, 3, 4, 5, 6, 7}, {2, 3, 5, 6, 3}, {4, 2, 2}},  // to itself: nothing changes
};

json Ref(const char* type, unsigned number) { return json::object({{type, number}}); }

json Timer(const json& service, const char* start) {
  return json::object({{"service", service}, {"start", start}, {"duration", 90}});
}

// Radio favourite 3 and radio timer 2 share their numbers with TV entries, so a renumbering that
// ignored the type would show. TV service 2 has a name longer than a ServiceRecord holds, so a
// move that decoded and encoded the record would cut it.
json MoveImage() {
  json image = SatelliteImage(EightServices(), {Service(1, 1, 1, "R0"), Service(2, 2, 2, "R1"), Service(3, 3, 3, "R2"),
                                                Service(4, 4, 4, "R3")});
  image["tvServices"][2]["name"] = "A name well beyond twenty-two characters";
  json entries = json::array({Ref("tv", 2), Ref("tv", 3), Ref("tv", 5), Ref("tv", 6), Ref("radio", 3)});
  image["favourites"] = json::array({json::object({{"name", "Fav"}, {"services", entries}})});
  image["timers"] = json::array({Timer(Ref("tv", 4), "2026-01-16 20:15"), Timer(Ref("tv", 2), "2026-01-17 20:15"),
                                 Timer(Ref("radio", 2), "2026-01-18 20:15")});
  return image;
}

TEST(ServiceTable, MoveShiftsServicesAndRenumbersFavouritesAndTimers) {
  // Each case starts a new receiver, since a move changes the tables that the next case relies on.
  for (const MoveCase& c : kMoves) {
    PluginReceiver rcv({.image = MoveImage(), .loadFirmwareFile = true});
    ASSERT_TRUE(rcv.ok()) << rcv.problem();
    ASSERT_EQ(1, FlashServiceMove(SVC_TV, c.from, c.to));
    // Bytes 4 and 5 hold the service id, which is 100 plus the original number: after 2->5, place
    // 2 must read 103.
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(100 + c.order[i], (int)(TvRecord(i)[4] | TvRecord(i)[5] << 8)) << c.from << "->" << c.to << " at " << i;
    const byte* group = FIS_vFlashBlockFavoriteGroup();
    // The group's entries start at byte 12 with two bytes each, low byte first, so the radio entry
    // (number 4) is at bytes 20 and 21.
    for (int e = 0; e < 5; ++e) EXPECT_EQ(c.favourites[e], group[12 + 2 * e] | group[13 + 2 * e] << 8) << "entry " << e;
    for (int t = 0; t < 3; ++t) {
      RcvTimerInfo timer;
      RCV_Timer_GetInfo(t, &timer);
      EXPECT_EQ(c.timers[t], timer.svcNum) << "timer " << t;
    }
    // Looks up where service 2 went, place 5 in the first case. The loop ends because each order
    // contains a 2.
    int moved = 0;
    while (c.order[moved] != 2) ++moved;
    EXPECT_EQ("A name well beyond twenty-two characters",
              rcvemu::firmware::detail::pool_name(Le32(TvRecord(moved) + 16)));
  }
}

TEST(ServiceTable, MoveRejectsBadArguments) {
  PluginReceiver rcv({.image = MoveImage(), .loadFirmwareFile = true});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  EXPECT_EQ(0, FlashServiceMove(SVC_TV, 2, 8));
  EXPECT_EQ(0, FlashServiceMove(SVC_TV, -1, 2));
  EXPECT_EQ(0, FlashServiceMove(2, 1, 2));
  // There are four radio services, so place 4 is just past the end.
  EXPECT_EQ(0, FlashServiceMove(SVC_RADIO, 1, 4));
  // A valid radio move goes through, so the refusal before it came from the target and not from
  // the type.
  EXPECT_EQ(1, FlashServiceMove(SVC_RADIO, 3, 0));
}

TEST(ServiceTable, UnknownSystemTypeFailsEveryOperation) {
  json image = MoveImage();
  image["model"] = kUnknownModel;
  PluginReceiver rcv({.image = image, .loadFirmwareFile = true, .modelListed = false});
  ASSERT_TRUE(rcv.ok()) << rcv.problem();
  // The rest of the test means something only if the plug-in really has no system type.
  ASSERT_EQ(0u, GetSystemType());
  ServiceRecord r{};
  TransponderRecord t{};
  SatelliteRecord s{};
  EXPECT_EQ(8, FlashServiceGetTotal(SVC_TV));  // the platform still counts
  EXPECT_EQ(0, FlashServiceGetInfo(SVC_TV, 0, &r));
  EXPECT_EQ(0, FlashServiceSetInfo(SVC_TV, 0, &r));
  // These are the keys of service 0, which is in the table: the failure comes from the unknown
  // system type.
  EXPECT_EQ(-1, FlashServiceFind(SVC_TV, 100, 200, 300, &r));
  EXPECT_EQ(0, FlashServiceAdd(SVC_TV, &r));
  EXPECT_EQ(8, FlashServiceGetTotal(SVC_TV));
  EXPECT_EQ(0, FlashServiceMove(SVC_TV, 2, 5));
  EXPECT_EQ(0, FlashServiceDecode(TvRecord(0), &r));
  EXPECT_EQ(0, FlashSatTablesGetTotal());
  EXPECT_EQ(0, FlashSatTablesGetInfo(0, &s));
  EXPECT_EQ(0, FlashTransponderTablesGetTotal(0));
  EXPECT_EQ(0, FlashTransponderTablesGetInfo(0, 0, &t));
  EXPECT_EQ(-1, FlashTransponderFindIndex2(0, 1, 1, 0));
  EXPECT_EQ(-1, FlashTransponderTablesAdd(0, &t));
}

}  // namespace
