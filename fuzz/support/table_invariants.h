#ifndef LISTWARDEN_FUZZ_SUPPORT_TABLE_INVARIANTS_H
#define LISTWARDEN_FUZZ_SUPPORT_TABLE_INVARIANTS_H

// The loaded receiver's channel tables read back through the plug-in's own table operations, and
// the rules they must keep after any update: counts within the blocks, every service on a
// transponder that exists, favourites and timers on existing services, nothing written into a
// block past the records in use.

#include <cstdint>
#include <string>
#include <vector>

#include "channeltables/records.h"

namespace fuzz {

// A favourite entry or a timer: the type and number of the service it names.
struct ServiceReference {
  uint8_t type = 0;
  uint32_t number = 0;
  bool operator==(const ServiceReference&) const = default;
};

struct TableSnapshot {
  std::vector<ServiceRecord> services[2];                    // TV, radio
  std::vector<std::vector<TransponderRecord>> transponders;  // per satellite
  std::vector<uint16_t> positions;                           // per satellite
  std::vector<ServiceReference> references;                  // favourites, then timers
};

TableSnapshot snapshot_tables();

// The first rule the tables break, or empty.
std::string broken_table_rule();

// Records compared byte for byte (decoders clear them first, so padding is zero).
bool same_record(const ServiceRecord& a, const ServiceRecord& b);
bool same_record(const TransponderRecord& a, const TransponderRecord& b);

}  // namespace fuzz

#endif
