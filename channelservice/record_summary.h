#pragma once
// One line about an update record for the keeper's listings: type, satellite, old and new service
// with their keys, names and transponder frequencies.

#include <string>

#include "record_layout.h"

namespace channelservice {

// 192 -> "19.2E", 3592 -> "0.8W": the orbital position in tenths of a degree, west as 3600 - x.
std::string position_text(unsigned position);

std::string record_summary(const RecordBytes& record);

}  // namespace channelservice
