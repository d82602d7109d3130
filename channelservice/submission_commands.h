#pragma once
// The keeper's review of submissions: listing them, one in readable form, publishing and rejecting
// lists, ranges or whole proposals, and the list of proposals.

#include <ostream>

#include "command_args.h"

namespace channelservice {

int submissions_command(const CommandArgs& args, std::ostream& out);
int submission_command(const CommandArgs& args, std::ostream& out);
int publish_command(const CommandArgs& args, std::ostream& out);
int reject_command(const CommandArgs& args, std::ostream& out);
int proposals_command(const CommandArgs& args, std::ostream& out);

}  // namespace channelservice
