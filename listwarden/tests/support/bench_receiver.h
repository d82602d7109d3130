#ifndef LISTWARDEN_TESTS_SUPPORT_BENCH_RECEIVER_H
#define LISTWARDEN_TESTS_SUPPORT_BENCH_RECEIVER_H

// The benchmark receiver: the largest channel list the plug-in must handle within its time budget,
// and a few hundred update records that touch its services at the start, the middle and the end.
//
//   json image = listwarden::bench::bench_image();             // 10,000 TV, 2,000 radio, ...
//   auto records = listwarden::bench::bench_records();         // records 1..N in that order
//   int n = listwarden::bench::record_number(RecordKind::newService, RecordPlace::end);

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "update_test_archive.h"

namespace listwarden::bench {

struct BenchShape {
  unsigned tvServices = 10000;
  unsigned radioServices = 2000;
  unsigned satellites = 100;
  unsigned transponders = 5000;
  unsigned bigSatellite = 1000;  // transponders of satellite 0; the rest share the remainder
  unsigned favouriteGroups = 30; // each with 100 entries
  unsigned timers = 50;
};

// The shape with the service counts scaled to tvServices: radio services a fifth of it, or the
// radio table's capacity (4,000) when tvServices fills the TV table (12,000).
BenchShape shape_with_services(unsigned tvServices);

nlohmann::json bench_image(const BenchShape& shape = {});

// What a record asks, and where in the TV list its old service stands.
enum class RecordKind { frequencyExisting, frequencyNew, newService, present, unknownSatellite };
enum class RecordPlace { start, middle, end };

// Records 1..N in file order (element 0 is 1.dat).
std::vector<listwarden::testing::RecordSpec> bench_records(const BenchShape& shape = {});
// The number (1-based) of the first record of that kind and place.
int record_number(RecordKind kind, RecordPlace place);

// The satellite and transponder of TV service i, and its keys.
unsigned service_satellite(const BenchShape& shape, unsigned i);
unsigned satellite_tp_count(const BenchShape& shape, unsigned sat);

}  // namespace listwarden::bench

#endif
