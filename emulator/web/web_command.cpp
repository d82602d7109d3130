/*
 * Copies the command line's options into WebOptions and runs the web interface with them, refusing
 * first, with status 2, a --receiver-out that names a bundled receiver.
 */
#include "web/web_command.h"

#include <iostream>

#include "receiver_output.h"
#include "web/session.h"
#include "web/web_server.h"

namespace rcvemu::web {

int run_web_command(const CommandOptions& options, const std::filesystem::path& defaultPlugin) {
  if (!options.receiverOut.empty() && is_bundled_receiver(options.receiverOut)) {
    std::cerr << "rcvemu: --receiver-out " << options.receiverOut.string()
              << ": the bundled receivers are never overwritten; name another file\n";
    return 2;
  }
  WebOptions web;
  // Port 0 makes the server bind a free port, so that is what an absent number means.
  web.port = options.web.value_or(0);
  web.disk = options.disk;
  web.plugin = options.plugin.empty() ? defaultPlugin : options.plugin;
  web.receiver = options.receiver;
  web.receiverOut = options.receiverOut;
  web.boot = options.boot;
  web.pace = options.pace;
  web.channelService = options.channelService;
  web.serviceDb = options.serviceDb;
  return run_web_interface(web);
}

}  // namespace rcvemu::web
