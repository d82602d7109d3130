#pragma once
// What a withdrawn record is served as, so that the numbering keeps no gap: a record for a satellite
// at 359.9 degrees, which no receiver has, so every plug-in skips it without a question.

#include "record_layout.h"

namespace channelservice {

inline constexpr unsigned kNowherePosition = 3599;

// The stand-in for record `number` (its number shows in the service's name).
RecordBytes withdrawal_filler(int number);

}  // namespace channelservice
