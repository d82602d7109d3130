#pragma once
// A deadline for each request a connection receives, counted from the moment the connection was
// accepted or its previous answer went out, and not renewed by each byte that arrives: a client
// that sends one byte every few seconds is cut off when its deadline has passed. A reaper thread
// shuts the socket down; its owner then sees the connection end and closes it as usual.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unordered_set>

namespace channelservice {

class ConnectionDeadlines {
 public:
  using Clock = std::chrono::steady_clock;

  struct Connection {
    int fd = -1;
    // Clock ticks of the start of the request under way; kAnswering while its answer is sent.
    std::atomic<std::int64_t> since{0};
    bool cut = false;
  };
  static constexpr std::int64_t kAnswering = INT64_MIN;

  explicit ConnectionDeadlines(Clock::duration deadline);
  ~ConnectionDeadlines();
  ConnectionDeadlines(const ConnectionDeadlines&) = delete;
  ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

  // A new connection on `fd`; its first request starts now. Owned here until closed().
  Connection* opened(int fd);
  // Must come before the socket is closed, so that the reaper never shuts down a reused number.
  void closed(Connection* connection);
  static void answering(Connection* connection) { connection->since = kAnswering; }
  static void answered(Connection* connection) { connection->since = Clock::now().time_since_epoch().count(); }

  // Shuts down every connection whose request has run past the deadline; gives how many.
  int cut_overdue(Clock::time_point now);

 private:
  void reap(std::stop_token stop);

  Clock::duration deadline_;
  std::mutex mutex_;
  std::unordered_set<Connection*> open_;
  std::mutex waitMutex_;
  std::condition_variable_any wake_;
  std::jthread reaper_;
};

}  // namespace channelservice
