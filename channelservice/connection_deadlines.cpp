#include "connection_deadlines.h"

#include <sys/socket.h>

namespace channelservice {
namespace {

// How often the reaper looks; a request is cut at most this much after its deadline.
constexpr std::chrono::milliseconds kReapInterval{100};

}  // namespace

ConnectionDeadlines::ConnectionDeadlines(Clock::duration deadline)
    : deadline_(deadline), reaper_([this](std::stop_token stop) { reap(stop); }) {}

ConnectionDeadlines::~ConnectionDeadlines() {
  reaper_.request_stop();
  wake_.notify_all();
  reaper_.join();
  for (Connection* c : open_) delete c;
}

ConnectionDeadlines::Connection* ConnectionDeadlines::opened(int fd) {
  auto* connection = new Connection;
  connection->fd = fd;
  answered(connection);
  std::lock_guard lock(mutex_);
  open_.insert(connection);
  return connection;
}

void ConnectionDeadlines::closed(Connection* connection) {
  if (!connection) return;
  {
    std::lock_guard lock(mutex_);
    open_.erase(connection);
  }
  delete connection;
}

int ConnectionDeadlines::cut_overdue(Clock::time_point now) {
  const std::int64_t latest = (now - deadline_).time_since_epoch().count();
  int cut = 0;
  std::lock_guard lock(mutex_);
  for (Connection* c : open_) {
    std::int64_t since = c->since;
    if (c->cut || since == kAnswering || since > latest) continue;
    shutdown(c->fd, SHUT_RDWR);
    c->cut = true;
    ++cut;
  }
  return cut;
}

void ConnectionDeadlines::reap(std::stop_token stop) {
  while (!stop.stop_requested()) {
    cut_overdue(Clock::now());
    std::unique_lock lock(waitMutex_);
    wake_.wait_for(lock, stop, kReapInterval, [] { return false; });
  }
}

}  // namespace channelservice
