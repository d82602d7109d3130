#pragma once
// What an update record asks a receiver to do, read from the record alone: the keeper's listings,
// the proposal's summaries and the preview's counts name records by it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "record_layout.h"

namespace channelservice {

enum class RecordKind {
  Moved,          // same keys and transport stream ids, other frequency, polarisation or symbol rate,
                  // or the same keys on another transport stream
  SystemSwitch,   // same keys, ids and carrier; only DVB-S / DVB-S2 (or the modulation) differs
  KeysChanged,    // the service's SID, PMT or PCR PID differs between old and new
  NewService,     // old and new service and transponder are the same: the service is to be added
};

// systemType: 5 satellite, 6 terrestrial, 7 cable; tuning is compared as the plug-in compares it.
RecordKind record_kind(const RecordBytes& record, std::uint32_t systemType);

// "moved", "system switch", "keys changed", "new service".
std::string_view kind_name(RecordKind kind);
std::optional<RecordKind> kind_from_name(std::string_view name);

}  // namespace channelservice
