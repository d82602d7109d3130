#ifndef RCVEMU_WEB_WEB_COMMAND_H
#define RCVEMU_WEB_WEB_COMMAND_H

// rcvemu --web: the command's options turned into the web interface's.

#include <filesystem>

#include "command_line.h"

namespace rcvemu::web {

// Serves the web interface for the options (--web PORT, --disk, --plugin, --boot, --pace,
// --receiver, --receiver-out, --channel-service, --service-db); defaultPlugin when --plugin is not
// given. When the page stops, the channel list is kept as receiver_output.h says.
int run_web_command(const CommandOptions& options, const std::filesystem::path& defaultPlugin);

}  // namespace rcvemu::web

#endif
