#include "web/connection_limits.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace rcvemu::web {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<int> port_of(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return std::nullopt;
}

// The client's port of a connection accepted on the listening port, or nothing for any other
// descriptor (the listening socket itself, the process's own client connections, files).
std::optional<int> client_port(int fd, int listeningPort) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || port_of(address) != listeningPort)
    return std::nullopt;
  size = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::nullopt;
  return port_of(address);
}

// Every connection the server holds, as descriptor by client port. The library does not hand
// out its accepted sockets, so they are found among the process's descriptors.
std::map<int, int> accepted_connections(int listeningPort) {
  std::map<int, int> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    int fd = -1;
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    if (const auto port = client_port(fd, listeningPort)) found[*port] = fd;
  }
  return found;
}

}  // namespace

ConnectionLimits::ConnectionLimits(httplib::Server& server, ListenerLimits limits) : limits_(limits) {
  server.set_payload_max_length(limits_.bodyBytes);
  const size_t threads = limits_.eventStreams + 16;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) { answered(req.remote_port); });
}

ConnectionLimits::~ConnectionLimits() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (reaper_.joinable()) reaper_.join();
}

void ConnectionLimits::watch(int listeningPort) {
  std::lock_guard lock(mutex_);
  if (reaper_.joinable()) return;
  listeningPort_ = listeningPort;
  reaper_ = std::thread([this] { run(); });
}

bool ConnectionLimits::open_event_stream(const httplib::Request& req) {
  std::lock_guard lock(mutex_);
  if (openStreams_ >= limits_.eventStreams) return false;
  ++openStreams_;
  connections_[req.remote_port].streaming = true;
  return true;
}

void ConnectionLimits::close_event_stream(int peerPort) {
  std::lock_guard lock(mutex_);
  if (openStreams_ > 0) --openStreams_;
  Connection& connection = connections_[peerPort];
  connection.since = Clock::now();
  connection.streaming = false;
}

void ConnectionLimits::answered(int peerPort) {
  std::lock_guard lock(mutex_);
  connections_[peerPort].since = Clock::now();
}

void ConnectionLimits::cut_overdue() {
  const std::map<int, int> open = accepted_connections(listeningPort_);
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  std::erase_if(connections_, [&open](const auto& entry) { return !open.contains(entry.first) && !entry.second.streaming; });
  for (const auto& [port, fd] : open) {
    const auto [entry, added] = connections_.try_emplace(port, Connection{now, fd, false});
    Connection& connection = entry->second;
    if (connection.fd != fd) {
      // A client port seen again on another descriptor is a new connection.
      if (connection.fd != -1) connection.since = now;
      connection.fd = fd;
    }
    if (added || connection.streaming || now - connection.since <= limits_.deadline) continue;
    // The descriptor was checked to be this client's connection just above; shutting it down
    // makes the serving thread's read end, and the thread closes it.
    if (client_port(fd, listeningPort_) == port) shutdown(fd, SHUT_RDWR);
    connection.since = now;
  }
}

void ConnectionLimits::run() {
  const auto interval = std::clamp<std::chrono::milliseconds>(limits_.deadline / 10, std::chrono::milliseconds(20),
                                                              std::chrono::milliseconds(250));
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, interval, [this] { return stopping_; });
    if (stopping_) break;
    lock.unlock();
    cut_overdue();
    lock.lock();
  }
}

}  // namespace rcvemu::web
