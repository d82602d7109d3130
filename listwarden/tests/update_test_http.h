#ifndef LISTWARDEN_TESTS_UPDATE_TEST_HTTP_H
#define LISTWARDEN_TESTS_UPDATE_TEST_HTTP_H

// A loopback HTTP peer for the update engine's tests: it answers every request with one canned
// response, or holds the connection without answering (a stalled server). The receiver's wget
// reaches it as its HTTP proxy. Requests are kept so a test can look at what was sent.
// <sys/socket.h> declares shutdown(), which the walk's flag of the same name hides: a test file
// includes either this header or update/walk.h, never both.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace listwarden::testing {

class CannedHttpPeer {
 public:
  // status 0 means: accept, read the request, never answer until the peer goes away.
  CannedHttpPeer(int status, std::string body) : status_(status), body_(std::move(body)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~CannedHttpPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }
  CannedHttpPeer(const CannedHttpPeer&) = delete;
  CannedHttpPeer& operator=(const CannedHttpPeer&) = delete;

  bool ok() const { return port_ != 0; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  bool wait_readable(int fd) const {
    pollfd p{fd, POLLIN, 0};
    while (!stop_)
      if (poll(&p, 1, 50) > 0) return true;
    return false;
  }

  // Reads the head and as much body as Content-Length announces.
  std::string read_request(int fd) const {
    std::string request;
    char buffer[4096];
    std::size_t wanted = std::string::npos;
    while (request.size() < wanted && wait_readable(fd)) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
      const std::size_t head = request.find("\r\n\r\n");
      if (head == std::string::npos || wanted != std::string::npos) continue;
      const std::size_t field = request.find("Content-Length: ");
      wanted = head + 4 + (field != std::string::npos && field < head ? std::stoul(request.substr(field + 16)) : 0);
    }
    return request;
  }

  void answer(int fd) const {
    const std::string head = "HTTP/1.0 " + std::to_string(status_) + (status_ == 200 ? " OK" : " Error") +
                             "\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
    const std::string response = head + body_;
    for (std::size_t sent = 0; sent < response.size();) {
      const ssize_t n = send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  }

  void serve() {
    while (wait_readable(listener_)) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string request = read_request(fd);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
      }
      if (status_ != 0) answer(fd);
      while (status_ == 0 && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      close(fd);
    }
  }

  int status_;
  std::string body_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// A loopback port with nothing listening on it (bound, then closed).
inline std::string closed_port_url() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace listwarden::testing

#endif
