#pragma once
// The receiver family an uploaded record was captured on, read from its transponder's units: a
// satellite receiver keeps frequencies in MHz (below 47,000), terrestrial and cable receivers in kHz,
// and only cable ones a symbol rate.

#include <cstdint>

#include "record_layout.h"

namespace channelservice {

// 5 satellite, 6 terrestrial, 7 cable: the system types that record_kind takes.
std::uint32_t record_system_type(const RecordBytes& record);

}  // namespace channelservice
