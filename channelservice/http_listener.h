#pragma once
// The channel service's HTTP listener, built for clients that may be hostile: event-driven, so a
// slow client costs a socket and not a thread; a deadline for each whole request; a limit of
// connections per client address and in all; bodies up to a set size; TCP_NODELAY on every
// connection, so a kept-alive answer goes out at once. Byte ranges are not served: every answer is
// the whole body.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

struct MHD_Daemon;
struct MHD_Connection;

namespace channelservice {

struct ListenerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ListenerLimits {
  std::chrono::seconds requestDeadline{10};  // headers and body of one request
  unsigned connectionsPerAddress = 32;
  unsigned connections = 4096;
  std::size_t largestBody = 4096;
  unsigned threads = 0;  // 0: one per processor, at most 8
};

struct HttpRequest {
  std::string method;
  std::string target;         // as sent: a path, or the absolute form a proxy client sends
  std::string clientAddress;  // the peer's address as text
  std::string body;
  MHD_Connection* connection = nullptr;
  // A request header, or none.
  std::optional<std::string> header(const char* name) const;
};

struct HttpAnswer {
  int status = 200;
  std::string contentType = "text/plain";
  std::shared_ptr<const std::string> body;
};

class HttpListener {
 public:
  using Handler = std::function<HttpAnswer(const HttpRequest&)>;
  using Log = std::function<void(const std::string&)>;
  HttpListener(ListenerLimits limits, Handler handler, Log log);
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  // Binds host:port (port 0 picks a free one) and gives the bound port; throws ListenerError.
  int bind(const std::string& host, int port);
  // Serves until stop(); gives false when the server could not start.
  bool run();
  void stop();

  struct Internals;

 private:
  std::unique_ptr<Internals> internals_;
  int socket_ = -1;
  bool ipv6_ = false;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopRequested_ = false;
};

}  // namespace channelservice
