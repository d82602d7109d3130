#pragma once
// channelservice propose: every change between an older and a newer channel list of the same
// satellites filed as pending submissions of one proposal.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command_args.h"

namespace channelservice {

// "192,130,3592" or "19.2E,13.0E,0.8W": positions in tenths of a degree, west as 3600 - x.
std::optional<std::vector<std::uint32_t>> parse_positions(const std::string& text);

int propose_command(const CommandArgs& args, std::ostream& out);

}  // namespace channelservice
