#pragma once
// `channelservice serve`: opens (or creates) the database, seeds it once from a folder of record
// files, listens and serves until SIGINT or SIGTERM.

#include <ostream>

#include "command_args.h"

namespace channelservice {

int run_serve_command(const CommandArgs& args, std::ostream& out, std::ostream& err);

}  // namespace channelservice
