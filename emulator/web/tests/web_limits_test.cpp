#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "web/web_routes.h"

namespace {

using namespace rcvemu::web;
using namespace std::chrono_literals;

// A raw loopback connection, for clients that the library's own client cannot play: one that
// never finishes its request, one that keeps an event stream open.
class RawClient {
 public:
  explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    timeval wait{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool send_text(const std::string& text) {
    return connected_ && ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // The answer's first line, or "" when the server closed the connection first.
  std::string status_line() {
    std::string line;
    char c = 0;
    while (recv(fd_, &c, 1, 0) == 1 && c != '\r') line += c;
    return line;
  }
  // True when the server has closed its side (a read gives end of file or an error).
  bool closed_by_server() {
    char c = 0;
    return recv(fd_, &c, 1, MSG_DONTWAIT) == 0;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// The page's routes with small limits, so that each is reached in a fraction of a second.
class WebLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    add_routes(server_, snapshot_, session_, options_, static_cast<uint16_t>(port_), limits_);
    limits_.watch(port_);
    listener_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    snapshot_.close();
    server_.stop();
    if (listener_.joinable()) listener_.join();
  }
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }
  int get(const std::string& path) {
    auto result = httplib::Client("127.0.0.1", port_).Get(path);
    return result ? result->status : -1;
  }

  WebOptions options_;
  Snapshot snapshot_;
  Session session_{options_, snapshot_};
  httplib::Server server_;
  ConnectionLimits limits_{server_, ListenerLimits{300ms, 2, 1024}};
  std::thread listener_;
  int port_ = 0;
};

TEST_F(WebLimits, AClientThatNeverFinishesItsRequestIsCutAtTheDeadline) {
  RawClient slow(port_);
  ASSERT_TRUE(slow.send_text("GET /summary HTTP/1.1\r\n" + host()));
  const auto start = std::chrono::steady_clock::now();
  bool cut = false;
  // One header line every 50 ms keeps every single read well inside any per-read timeout.
  while (!cut && std::chrono::steady_clock::now() - start < 5s) {
    std::this_thread::sleep_for(50ms);
    cut = !slow.send_text("X-Slow: 1\r\n") || slow.closed_by_server();
    EXPECT_EQ(get("/summary"), 200);
  }
  EXPECT_TRUE(cut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(WebLimits, EventStreamsBeyondTheBoundAreRefusedAndOthersStillAnswered) {
  const std::string request = "GET /events HTTP/1.1\r\n" + host() + "\r\n";
  RawClient first(port_), second(port_), third(port_);
  ASSERT_TRUE(first.send_text(request));
  EXPECT_EQ(first.status_line(), "HTTP/1.1 200 OK");
  ASSERT_TRUE(second.send_text(request));
  EXPECT_EQ(second.status_line(), "HTTP/1.1 200 OK");
  ASSERT_TRUE(third.send_text(request));
  EXPECT_EQ(third.status_line(), "HTTP/1.1 503 Service Unavailable");
  // Open streams have no deadline.
  std::this_thread::sleep_for(600ms);
  EXPECT_FALSE(first.closed_by_server());
  EXPECT_EQ(get("/summary"), 200);
}

TEST_F(WebLimits, ABodyPastTheLimitIsRefusedUnread) {
  httplib::Client client("127.0.0.1", port_);
  auto result = client.Post("/key", std::string(2000, ' ') + R"({"name":"OK"})", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 413);
  result = client.Post("/key", R"({"name":"OK"})", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
}

}  // namespace
