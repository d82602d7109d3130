/*
 * Prepares the setup, loads the receiver image, binds the port and then serves until a stop
 * signal. HTTP runs on a listener thread, while the calling thread drives the receiver in
 * session.run(); the two meet in the Session's posted commands and the Snapshot.
 */
#include "web/web_server.h"

#include <httplib.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>

#include "firmware/firmware.h"
#include "web/connection_limits.h"
#include "web/session.h"
#include "web/snapshot.h"
#include "web/web_routes.h"
#include "web/web_setup.h"

namespace rcvemu::web {

namespace {

// Lock-free, so the signal handler may set it.
std::atomic<bool> g_stop = false;
static_assert(std::atomic<bool>::is_always_lock_free);

void on_stop_signal(int) { g_stop = true; }

// SIGINT and SIGTERM end the serving loop; the previous handlers come back at the end.
class StopSignals {
 public:
  StopSignals() {
    // The flag is global, so a stop left from an earlier run would end this one at once.
    g_stop = false;
    previousInt_ = std::signal(SIGINT, on_stop_signal);
    previousTerm_ = std::signal(SIGTERM, on_stop_signal);
  }
  ~StopSignals() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
};

std::filesystem::path receiver_image(const WebOptions& options) {
  if (!options.receiver.empty()) return options.receiver;
  return std::filesystem::path(RCVEMU_SOURCE_DIR) / "receivers" / "satellite.json";
}


// Serves the page while the calling thread drives the receiver.
int serve(const WebOptions& options, httplib::Server& server, int port) {
  Snapshot snapshot;
  Session session(options, snapshot);
  ConnectionLimits limits(server);
  add_routes(server, snapshot, session, options, static_cast<uint16_t>(port), limits);
  limits.watch(port);
  // Posted before the listener starts, so no command from the page can be posted ahead of the
  // boot.
  if (options.bootAtStart) session.post([boot = options.boot](Session& s) { s.boot(boot); });
  std::thread listener([&server] { server.listen_after_bind(); });
  std::cout << "web interface: http://127.0.0.1:" << port << "/" << std::endl;
  session.run(g_stop);
  // Closing the snapshot first releases event streams that wait for a change; the listener returns
  // after its workers finish. The join must come before the locals go, since the routes refer to
  // them.
  snapshot.close();
  server.stop();
  listener.join();
  return 0;
}

}  // namespace

int run_web_interface(const WebOptions& given) {
  WebOptions options = given;
  WebSetup setup;
  std::string error;
  if (!setup.prepare(options, error) || !firmware::load_image(receiver_image(options), error)) {
    std::cerr << "rcvemu: " << error << "\n";
    return 1;
  }
  StopSignals signals;
  httplib::Server server;
  // With port 0 this call already binds and returns the chosen port; with a given port, such as
  // 8080, the binding happens in the condition below.
  const int port = options.port == 0 ? server.bind_to_any_port("127.0.0.1") : options.port;
  if (port <= 0 || (options.port != 0 && !server.bind_to_port("127.0.0.1", options.port))) {
    std::cerr << "rcvemu: the web interface cannot listen on 127.0.0.1:" << options.port << "\n";
    return 1;
  }
  const int status = serve(options, server, port);
  firmware::reset();
  return status;
}

}  // namespace rcvemu::web
