#pragma once
// The keeper's commands on a database: create, add, list, show and withdraw records, propose changes
// from two channel lists, and review the submissions.

#include <ostream>

#include "command_args.h"

namespace channelservice {

// Exit status: 0 done, 1 failed (with a message on err), 2 wrong usage.
int run_admin_command(const CommandArgs& args, std::ostream& out, std::ostream& err);

}  // namespace channelservice
