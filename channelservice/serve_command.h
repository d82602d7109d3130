#pragma once
// `channelservice serve`: opens (or creates) the database, seeds it once from a folder of record
// files, listens and serves until SIGINT or SIGTERM. Its limits and the folder of a static web
// server are NAME=VALUE operands (kServeSettings).

#include <ostream>

#include "command_args.h"

namespace channelservice {

extern const char* const kServeSettings;

int run_serve_command(const CommandArgs& args, std::ostream& out, std::ostream& err);

}  // namespace channelservice
