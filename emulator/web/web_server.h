#ifndef RCVEMU_WEB_WEB_SERVER_H
#define RCVEMU_WEB_WEB_SERVER_H

// rcvemu's web interface: a page on loopback with the receiver's screen, a remote control, the
// channel tables, the plug-in's log and settings and the channel service's records. One thread
// (the caller's) owns the receiver; the HTTP threads only queue commands and read snapshots.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "receiver.h"

namespace rcvemu::web {

struct WebOptions {
  uint16_t port = 0;  // 0: a free port
  std::filesystem::path disk;
  std::filesystem::path plugin;    // the plug-in started by the page's boot button
  std::filesystem::path receiver;  // receiver image loaded once at start; empty: the bundled satellite one
  std::filesystem::path receiverOut;  // also written when the page stops; empty: only a receiver of the user's own
  BootReason boot = BootReason::user;
  uint32_t pace = 1;
  std::optional<std::string> channelService;  // http://HOST:PORT
  std::filesystem::path serviceDb;            // the service's database, for its keeper's listings
  bool bootAtStart = false;                   // start the plug-in without waiting for the page
};

// Serves until SIGINT or SIGTERM; prints "web interface: http://127.0.0.1:PORT/" once listening.
// A disk folder that does not exist yet is made (with the log on); without a channel service URL
// the bundled service runs with its records for as long as the page is served. Gives the
// command's exit status (0, or 1 with a message when it cannot start).
int run_web_interface(const WebOptions& options);

}  // namespace rcvemu::web

#endif
