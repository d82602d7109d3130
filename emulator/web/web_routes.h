#ifndef RCVEMU_WEB_WEB_ROUTES_H
#define RCVEMU_WEB_WEB_ROUTES_H

// The HTTP interface of the page: static assets, the live event stream, the screen, the tables,
// the files, the channel service's view, and the commands (keys, state, boot, speed).

#include <httplib.h>

#include <cstdint>

#include "web/connection_limits.h"
#include "web/session.h"
#include "web/snapshot.h"
#include "web/web_server.h"

namespace rcvemu::web {

// Installs every route. Requests must name this server's own loopback address as their Host, and
// commands must be JSON, so that neither another web site in the user's browser nor a name that
// resolves to loopback can drive the receiver. Event streams open within the limits' bound.
void add_routes(httplib::Server& server, Snapshot& snapshot, Session& session, const WebOptions& options,
                uint16_t port, ConnectionLimits& limits);

}  // namespace rcvemu::web

#endif
