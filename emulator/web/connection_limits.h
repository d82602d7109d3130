#ifndef RCVEMU_WEB_CONNECTION_LIMITS_H
#define RCVEMU_WEB_CONNECTION_LIMITS_H

// Bounds on what clients of the web interface can hold. cpp-httplib serves each connection on one
// thread of a fixed pool and times out single reads only, so a client that sends one byte now and
// then, or a page that opens event stream after event stream, could otherwise hold every thread
// and leave the page unanswered; a large body would be read whole into memory.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace rcvemu::web {

struct ListenerLimits {
  std::chrono::milliseconds deadline{10000};  // a whole request, from its connection or the last answer
  size_t eventStreams = 8;                     // open /events streams at one time
  size_t bodyBytes = 64 * 1024;                // the commands are a few bytes of JSON
};

class ConnectionLimits {
 public:
  // Sets the body limit, a thread pool with room beyond the event streams, and the hook that
  // restarts a connection's deadline at each answer. Give it before the server listens.
  ConnectionLimits(httplib::Server& server, ListenerLimits limits = {});
  ~ConnectionLimits();
  ConnectionLimits(const ConnectionLimits&) = delete;
  ConnectionLimits& operator=(const ConnectionLimits&) = delete;

  // Starts cutting connections to this listening port whose request runs past the deadline.
  void watch(int listeningPort);

  // An event stream may open while fewer than the limit are open; an open one has no deadline.
  bool open_event_stream(const httplib::Request& req);
  void close_event_stream(int peerPort);

 private:
  struct Connection {
    std::chrono::steady_clock::time_point since;
    int fd = -1;  // -1 until the reaper has seen the connection
    bool streaming = false;
  };
  void answered(int peerPort);
  void cut_overdue();
  void run();

  ListenerLimits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<int, Connection> connections_;  // by the client's port: every client is on loopback
  size_t openStreams_ = 0;
  int listeningPort_ = 0;
  bool stopping_ = false;
  std::thread reaper_;
};

}  // namespace rcvemu::web

#endif
