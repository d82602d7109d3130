/*
 * Builds a synthetic receiver image as JSON, and update records aimed at its services, by
 * arithmetic on list positions, so the same shape gives the same data each time. bench_image
 * spreads services over satellites and transponders and adds favourites and timers; bench_records
 * picks TV positions and varies each service by record kind. Both sides share the placement,
 * tuning and name helpers, which is how a record's old service comes to match the image. Pass the
 * same shape to both, and change a PID or ID formula in service() or tv_services() together with
 * its twin in record_service.
 */
#include "support/bench_receiver.h"

#include <cstdio>

#include "support/receiver_models.h"

namespace listwarden::bench {

using nlohmann::json;
using listwarden::testing::kSatelliteModel;
using listwarden::testing::RecordService;
using listwarden::testing::RecordSpec;

namespace {

constexpr unsigned kBigSatellitePosition = 192;
constexpr unsigned kRounds = 20;  // 20 rounds of 3 places x 5 kinds: 300 records
constexpr unsigned kKinds = 5;
constexpr unsigned kPlaces = 3;
// The tables' capacity (every receiver family holds as many).
constexpr unsigned kFullTv = 12000;
constexpr unsigned kFullRadio = 4000;

// Satellite 1 stands at 1007 and satellite 99 at 1693, in steps of 7. No satellite can land on
// 3333, the position of the unknownSatellite records, because 2333 is not a multiple of 7.
unsigned satellite_position(unsigned sat) { return sat == 0 ? kBigSatellitePosition : 1000 + 7 * sat; }

std::string satellite_name(unsigned sat) {
  if (sat == 0) return "Astra 19.2E";
  char name[16];
  std::snprintf(name, sizeof name, "Sat %03u", sat);
  return name;
}

unsigned service_transponder(const BenchShape& shape, unsigned i) {
  const unsigned sat = service_satellite(shape, i);
  // Counts the services the satellite already has, so each new one moves to its next transponder.
  // Satellite 0 takes every second i; with 100 satellites another one comes round every 2 * 99 =
  // 198 services, so i = 199 is on satellite 1 with spread 1.
  const unsigned spread = sat == 0 ? i / 2 : i / (2 * (shape.satellites - 1));
  return spread % satellite_tp_count(shape, sat);
}

// Transponder t of satellite sat: ids t + 1 and sat + 1; horizontal on odd t, DVB-S2 on every third.
uint32_t transponder_frequency(unsigned t) { return 10700 + t % 1500; }
uint8_t transponder_polarisation(unsigned t) { return t % 2 ? 1 : 0; }
uint8_t transponder_system(unsigned t) { return t % 3 ? 0 : 1; }

json transponder(unsigned sat, unsigned t) {
  return {{"frequency", transponder_frequency(t)},
          {"symbolRate", 27500},
          {"identA", t + 1},
          {"identB", sat + 1},
          {"polarisation", transponder_polarisation(t) ? "H" : "V"},
          {"system", transponder_system(t) ? "DVB-S2" : "DVB-S"}};
}

json satellites(const BenchShape& shape) {
  json list = json::array();
  for (unsigned s = 0; s < shape.satellites; ++s) {
    json tps = json::array();
    for (unsigned t = 0; t < satellite_tp_count(shape, s); ++t) tps.push_back(transponder(s, t));
    list.push_back({{"name", satellite_name(s)}, {"position", satellite_position(s)}, {"transponders", tps}});
  }
  return list;
}

// Every seventh name is longer than the 22 characters a record holds, every eleventh has an umlaut.
std::string service_name(const char* prefix, unsigned i) {
  char name[64];
  // The length test goes first: i = 38 meets both conditions and gets the long name without an
  // umlaut.
  if (i % 7 == 3)
    std::snprintf(name, sizeof name, "%s %05u mit einem sehr langen Namen", prefix, i);
  else if (i % 11 == 5)
    std::snprintf(name, sizeof name, "%s %05u f\xC3\xBCr alle", prefix, i);
  else
    std::snprintf(name, sizeof name, "%s %05u", prefix, i);
  return name;
}

json service(const char* prefix, unsigned serviceId, unsigned i, unsigned sat, unsigned tp) {
  return {{"name", service_name(prefix, i)},
          {"provider", "Provider " + std::to_string(i % 40)},
          {"serviceId", serviceId},
          {"pmtPid", 32 + i % 8000},
          {"pcrPid", 33 + i % 8000},
          {"satellite", sat},
          {"transponder", tp},
          {"tuners", 3}};
}

json tv_services(const BenchShape& shape) {
  json list = json::array();
  for (unsigned i = 0; i < shape.tvServices; ++i)
    list.push_back(service("TV", i + 1, i, service_satellite(shape, i), service_transponder(shape, i)));
  return list;
}

json radio_services(const BenchShape& shape) {
  json list = json::array();
  for (unsigned i = 0; i < shape.radioServices; ++i) {
    const unsigned sat = i % shape.satellites;
    // Radio IDs begin at 20001, above the TV IDs (i + 1, at most 12000 in a full table) and below
    // the 40000 where newService records start.
    list.push_back(service("Radio", 20001 + i, i, sat, i % satellite_tp_count(shape, sat)));
  }
  return list;
}

json ref(const char* type, unsigned n) { return json::object({{type, n}}); }

json favourites(const BenchShape& shape) {
  json groups = json::array();
  for (unsigned g = 0; g < shape.favouriteGroups; ++g) {
    json entries = json::array();
    // 90 TV entries, then 10 radio entries. The numbers are zero-based list positions, not service
    // IDs, and the modulo keeps them inside the lists, so neither list may be empty.
    for (unsigned e = 0; e < 100; ++e)
      entries.push_back(e < 90 ? ref("tv", (g * 317 + e * 101) % shape.tvServices)
                               : ref("radio", (g * 37 + e) % shape.radioServices));
    groups.push_back({{"name", "Fav " + std::to_string(g)}, {"services", entries}});
  }
  return groups;
}

json timers(const BenchShape& shape) {
  json list = json::array();
  for (unsigned t = 0; t < shape.timers; ++t) {
    // The first two timers pin the ends of the TV list; the rest are scattered, such as timer 2 on
    // position 398.
    const unsigned number = t == 0 ? 0 : t == 1 ? shape.tvServices - 1 : (t * 199) % shape.tvServices;
    char start[32];
    // The day stops at 28 and the hour then moves on: timer 27 starts on day 28 at 10:15, timer 28
    // on day 1 at 11:15.
    std::snprintf(start, sizeof start, "2027-01-%02u %02u:15", 1 + t % 28, 10 + t / 28);
    list.push_back({{"service", ref("tv", number)}, {"start", start}, {"duration", 30},
                    {"fileName", "t" + std::to_string(t) + ".rec"}, {"status", 1}});
  }
  return list;
}

// A record's service on transponder tp of satellite sat, with that transponder's ids and tuning.
void put_on_transponder(RecordService& service, unsigned sat, unsigned tp) {
  service.satIndex = static_cast<uint8_t>(sat);
  service.frequency = transponder_frequency(tp);
  service.identA = static_cast<uint16_t>(tp + 1);
  service.identB = static_cast<uint16_t>(sat + 1);
  service.polarisation = transponder_polarisation(tp);
  service.system = transponder_system(tp);
}

// TV service i as an update record carries it, on its own transponder.
RecordService record_service(const BenchShape& shape, unsigned i) {
  // The name is cut to the 22 bytes a record holds, so position 3 gives "TV 00003 mit einem seh".
  // The umlaut names are shorter than that, so the cut cannot split their two-byte character.
  RecordService service{static_cast<uint16_t>(i + 1), static_cast<uint16_t>(32 + i % 8000),
                        static_cast<uint16_t>(33 + i % 8000), service_name("TV", i).substr(0, 22)};
  put_on_transponder(service, service_satellite(shape, i), service_transponder(shape, i));
  return service;
}

// Steps of 2 keep the parity, so with 10,000 services the positions 0, 2, ... and 5000, 5002, ...
// and 9998, 9996, ... are all even and on satellite 0. The shape needs at least 40 TV services, or
// the last end position would wrap below zero.
unsigned place_index(const BenchShape& shape, RecordPlace place, unsigned round) {
  switch (place) {
    case RecordPlace::start: return 2 * round;
    case RecordPlace::middle: return shape.tvServices / 2 + 2 * round;
    case RecordPlace::end: break;
  }
  return shape.tvServices - 2 - 2 * round;  // even: a service of the big satellite
}

RecordSpec make_record(const BenchShape& shape, RecordKind kind, unsigned index, unsigned serial) {
  RecordSpec record;
  record.oldService = record_service(shape, index);
  record.newService = record.oldService;
  const unsigned sat = record.oldService.satIndex;
  record.position = static_cast<uint16_t>(satellite_position(sat));
  record.satelliteName = satellite_name(sat);
  switch (kind) {
    case RecordKind::frequencyExisting:
      record.newService.pmtPid = static_cast<uint16_t>(8100 + serial);
      // identA is the transponder number plus 1, so taken modulo the count it names the next
      // transponder: 0 moves to 1, and 999 of 1000 wraps to 0.
      put_on_transponder(record.newService, sat, record.oldService.identA % satellite_tp_count(shape, sat));
      break;
    case RecordKind::frequencyNew:
      record.newService.pmtPid = static_cast<uint16_t>(8100 + serial);
      // Both values lie outside the image: default transponder ids end at 1000 and frequencies at
      // 12199 at most. The serial keeps the new transponders of different records apart.
      record.newService.identA = static_cast<uint16_t>(4000 + serial);
      record.newService.frequency = 12600 + serial;
      break;
    case RecordKind::newService:
      // Old and new share an ID that no service of the image has, so a search for the old service
      // misses.
      record.oldService.serviceId = record.newService.serviceId = static_cast<uint16_t>(40000 + serial);
      record.newService.pmtPid = static_cast<uint16_t>(record.oldService.pmtPid + 1);
      record.newService.name = "Neu " + std::to_string(serial);
      break;
    case RecordKind::present:  // another service of the same satellite, as the receiver has it
      // Position 0 has no predecessor and takes 2 instead; a step of 2 from an even position stays
      // on satellite 0.
      record.newService = record_service(shape, index >= 2 ? index - 2 : index + 2);
      break;
    case RecordKind::unknownSatellite:
      record.position = 3333;
      record.satelliteName = "Nowhere";
      record.newService.pmtPid = static_cast<uint16_t>(8100 + serial);
      break;
  }
  return record;
}

}  // namespace

BenchShape shape_with_services(unsigned tvServices) {
  BenchShape shape;
  shape.tvServices = tvServices;
  // A TV table filled to its capacity comes with a full radio table.
  shape.radioServices = tvServices >= kFullTv ? kFullRadio : tvServices / 5;
  return shape;
}

unsigned service_satellite(const BenchShape& shape, unsigned i) {
  // Even positions go to satellite 0, odd ones take turns over the others: 1 is on satellite 1, 3
  // on 2, 199 on 1 again. There must be at least two satellites, or the modulo divides by zero.
  return i % 2 == 0 ? 0 : 1 + (i / 2) % (shape.satellites - 1);
}

unsigned satellite_tp_count(const BenchShape& shape, unsigned sat) {
  if (sat == 0) return shape.bigSatellite;
  const unsigned others = shape.satellites - 1, rest = shape.transponders - shape.bigSatellite;
  // The first rest % others satellites take one more, so the counts add up to shape.transponders.
  // By default 4000 over 99 gives satellites 1 to 40 41 each and the other 59 satellites 40 each.
  return rest / others + (sat - 1 < rest % others ? 1 : 0);
}

json bench_image(const BenchShape& shape) {
  return {{"model", kSatelliteModel},
          {"family", "satellite"},
          {"satellites", satellites(shape)},
          {"tvServices", tv_services(shape)},
          {"radioServices", radio_services(shape)},
          {"favourites", favourites(shape)},
          {"timers", timers(shape)}};
}

std::vector<RecordSpec> bench_records(const BenchShape& shape) {
  std::vector<RecordSpec> records;
  // Kind varies fastest, then place, then round. The casts and record_number rely on the order of
  // the enumerators, and records.size() is the new record's index, which makes its serial unique.
  for (unsigned round = 0; round < kRounds; ++round)
    for (unsigned place = 0; place < kPlaces; ++place)
      for (unsigned kind = 0; kind < kKinds; ++kind)
        records.push_back(make_record(shape, static_cast<RecordKind>(kind),
                                      place_index(shape, static_cast<RecordPlace>(place), round),
                                      static_cast<unsigned>(records.size())));
  return records;
}

int record_number(RecordKind kind, RecordPlace place) {
  // Points into the first round: newService at the end is 2 * 5 + 2 + 1 = 13. The same combination
  // returns every 15 records.
  return static_cast<int>(static_cast<unsigned>(place) * kKinds + static_cast<unsigned>(kind)) + 1;
}

}  // namespace listwarden::bench
