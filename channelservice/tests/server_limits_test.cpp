// The service against clients that misbehave: slow ones, many connections from one address, byte
// ranges, upload floods; and the archive it writes for a static web server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "archive_file.h"
#include "http_server.h"
#include "record_store.h"
#include "support/test_support.h"
#include "upload_limits.h"

using namespace channelservice;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A connection from a chosen loopback address, as raw bytes.
class RawClient {
 public:
  // The socket is bound to the source address with port 0, so the kernel picks the port and the
  // server sees the chosen address as its peer. This lets one test play several clients against
  // the limits kept per address.
  RawClient(int port, const char* from = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, from, &a.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The same structure is now refilled with the server's address for connect.
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() { close(fd_); }
  // MSG_NOSIGNAL turns a write to a connection the server has closed into a false result. Without
  // it SIGPIPE would end the whole test program.
  bool send(std::string_view bytes) { return connected_ && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
  // Everything until the server closes or `wait` passes.
  std::string receive(std::chrono::milliseconds wait = 3000ms) {
    std::string all;
    auto end = std::chrono::steady_clock::now() + wait;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      // Polling in slices of 50 ms lets the loop look at its end time again even when the server
      // sends nothing.
      if (poll(&p, 1, 50) <= 0) continue;
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      // Zero means the server closed and a negative value means an error such as a reset. Either
      // way the bytes received so far are returned.
      if (n <= 0) break;
      all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
  }
  // True when the server has closed the connection within `wait`.
  bool closed_within(std::chrono::milliseconds wait) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    char c;
    // Waiting data also makes poll return, so a peek tells the cases apart: a byte means the
    // connection still has an answer to read, while zero or an error means it is closed. Peeking
    // leaves that byte for receive().
    return recv(fd_, &c, 1, MSG_PEEK) <= 0;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string get_archive(int port, const char* from = "127.0.0.1", const std::string& extraHeaders = "") {
  RawClient c(port, from);
  // "Connection: close" makes the server end the connection after its answer. Otherwise receive()
  // would sit out its full three seconds on each call.
  c.send("GET /channels/channels.tar.gz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + extraHeaders + "\r\n");
  return c.receive();
}

std::string post_upload(int port, const std::string& body, const std::string& extraHeaders = "") {
  RawClient c(port);
  c.send("POST /channels.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
         "application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
  return c.receive();
}

std::string status_line(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }
std::string body_of(const std::string& answer) {
  auto at = answer.find("\r\n\r\n");
  return at == std::string::npos ? "" : answer.substr(at + 4);
}

// Starts a server on a database with one record and collects its log lines. The tests call start()
// themselves because each needs its own settings, and these are handed over when the server is
// built.
class LimitedService : public ::testing::Test {
 protected:
  void start(ServerSettings settings) {
    {
      // The inner scope closes this store before the server opens the same database.
      RecordStore store(db(), Database::Mode::CreateNew);
      store.add_records(std::vector<RecordBytes>{cstest::make_record({.newSid = 1}, 1)});
    }
    server_ = std::make_unique<ChannelServer>(db(), [this](const std::string& line) {
      // The callback can run on the server's threads while a test counts lines, so both sides take
      // the mutex.
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    }, settings);
    // Binding comes before the thread starts, so port_ is final and the socket exists by the time
    // a test connects.
    port_ = server_->bind("127.0.0.1", 0);
    thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    // A test that stopped before start() has no server or thread to end. Otherwise run() must
    // return and the thread be joined first, since destroying a joinable std::thread terminates
    // the program.
    if (!server_) return;
    server_->stop();
    thread_.join();
  }
  int lines_starting(const std::string& prefix) {
    std::lock_guard lock(logMutex_);
    int n = 0;
    for (const auto& line : log_) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  fs::path db() const { return dir_.path() / "channels.db"; }

  cstest::ScratchDir dir_;
  std::unique_ptr<ChannelServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

}  // namespace

TEST_F(LimitedService, ASlowClientIsCutAtTheDeadlineAndOthersAreServedMeanwhile) {
  ServerSettings s;
  s.listener.requestDeadline = 1s;
  start(s);
  std::vector<std::unique_ptr<RawClient>> slow;
  // The slow clients share one address, and the archive is fetched from another, so the limit per
  // address cannot affect those fetches.
  for (int i = 0; i < 40; ++i) slow.push_back(std::make_unique<RawClient>(port_, "127.0.0.2"));
  const std::string request = "GET /channels/channels.tar.gz HTTP/1.1\r\nHost: x\r\n";
  auto started = std::chrono::steady_clock::now();
  // One byte per client every 200 ms: each byte would renew a per-byte timeout.
  for (std::size_t i = 0; i < 8; ++i) {
    // Eight rounds of 200 ms last at least 1.6 s, well past the deadline of 1 s. Later sends may
    // therefore fail, and their result is ignored.
    for (auto& c : slow) c->send(request.substr(i, 1));
    EXPECT_EQ(status_line(get_archive(port_)), "HTTP/1.1 200 OK");
    std::this_thread::sleep_for(200ms);
  }
  for (auto& c : slow) {
    c->send(request.substr(8, 1));
    EXPECT_TRUE(c->closed_within(1500ms));
  }
  // The bound is for all 40 clients together. Cutting them one after another, a second each, would
  // take far longer than 4 s.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST_F(LimitedService, OneAddressGetsOnlyItsShareOfConnections) {
  ServerSettings s;
  s.listener.connectionsPerAddress = 4;
  start(s);
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawClient>(port_, "127.0.0.3"));
  // Gives the server time to accept and count the four held connections, so that the fifth is the
  // one over the limit.
  std::this_thread::sleep_for(100ms);
  RawClient fifth(port_, "127.0.0.3");
  EXPECT_TRUE(fifth.closed_within(2000ms));
  EXPECT_EQ(status_line(get_archive(port_, "127.0.0.4")), "HTTP/1.1 200 OK");
  // Destroying a client closes its socket. After a short wait for the server to notice, the freed
  // place must be usable from the same address.
  held.pop_back();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(status_line(get_archive(port_, "127.0.0.3")), "HTTP/1.1 200 OK");
}

TEST_F(LimitedService, RangesGetTheWholeArchiveOnce) {
  start({});
  const std::string whole = body_of(get_archive(port_));
  ASSERT_GT(whole.size(), 20u);
  std::string ranges = "Range: bytes=0-";
  // The header asks for the whole archive 2701 times in about 8100 bytes. An answer that honoured
  // it would be thousands of times larger than the request, so both headers must get a plain 200
  // with a single copy.
  for (int i = 0; i < 2700; ++i) ranges += ",0-";
  for (const std::string& header : {std::string("Range: bytes=5-9\r\n"), ranges + "\r\n"}) {
    std::string answer = get_archive(port_, "127.0.0.1", header);
    EXPECT_EQ(status_line(answer), "HTTP/1.1 200 OK");
    EXPECT_EQ(body_of(answer), whole);
  }
}

TEST_F(LimitedService, UploadsAreThrottledPerClientAndCappedWhilePending) {
  ServerSettings s;
  s.uploads.burst = 3;
  // One token a minute is too slow to refill a bucket during the test, so the burst of three is
  // all a client gets.
  s.uploads.perMinute = 1;
  s.uploads.pendingUploads = 2;
  // The test connects from this address, so its X-Real-IP header is believed and each made-up
  // client has its own allowance.
  s.proxyAddress = "127.0.0.1";
  start(s);
  auto upload = [&](std::uint16_t sid, const char* client) {
    std::string answer = post_upload(port_, cstest::upload_body(cstest::make_record({.newSid = sid})),
                                     std::string("X-Real-IP: ") + client + "\r\n");
    // In "HTTP/1.1 200 OK" the code starts at offset 9. The body's first character is 1 for a new
    // record, 0 for a known one and e for an error text.
    return status_line(answer).substr(9, 3) + " " + body_of(answer).substr(0, 1);
  };
  // The repeated upload of 10 also costs a token, so 10, 10 and 11 use up the first client's
  // three. They leave two submissions pending, which is the cap the second client then meets with
  // its first upload.
  EXPECT_EQ(upload(10, "10.0.0.1"), "200 1");
  EXPECT_EQ(upload(10, "10.0.0.1"), "200 0");
  EXPECT_EQ(upload(11, "10.0.0.1"), "200 1");
  EXPECT_EQ(upload(12, "10.0.0.1"), "429 e");  // its burst is spent
  EXPECT_EQ(upload(12, "10.0.0.2"), "503 e");  // two uploads wait for the keeper
  EXPECT_EQ(upload(10, "10.0.0.3"), "200 0");  // a known one is still answered
  EXPECT_EQ(lines_starting("2 uploads are pending"), 1);
  {
    // The rejection is made through a separate store, as a keeper's command would do it. The
    // running server has to see in the database that only one upload is pending now.
    RecordStore keeper(db(), Database::Mode::OpenExisting);
    EXPECT_EQ(keeper.submissions(false).size(), 2u);
    keeper.reject(keeper.submissions(false).at(0).id);
  }
  EXPECT_EQ(upload(12, "10.0.0.2"), "200 1");
  EXPECT_EQ(lines_starting("uploads are taken again"), 1);
}

TEST_F(LimitedService, OnlyAPublishRebuildsAndRewritesTheArchive) {
  ServerSettings s;
  // All twenty uploads below come from one address, so the burst must be large enough to let them
  // through.
  s.uploads.burst = 100;
  s.publishFolder = dir_.path() / "www";
  start(s);
  const fs::path file = s.publishFolder / "channels" / "channels.tar.gz";
  const std::string first = body_of(get_archive(port_));
  EXPECT_EQ(cstest::read_file(file), first);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::others_read);
  for (std::uint16_t sid = 20; sid < 40; ++sid)
    ASSERT_EQ(body_of(post_upload(port_, cstest::upload_body(cstest::make_record({.newSid = sid}))))[0], '1');
  // Pending submissions are not part of the archive, so twenty of them must leave it byte for byte
  // the same and cause no rebuild.
  EXPECT_EQ(body_of(get_archive(port_)), first);
  EXPECT_EQ(lines_starting("update archive rebuilt"), 0);
  {
    RecordStore keeper(db(), Database::Mode::OpenExisting);
    keeper.publish(keeper.submissions(false).at(0).id);
  }
  // A request that comes while the service's own watcher is rebuilding takes the archive as it
  // was (requests never wait for a rebuild), so the new one is at most one look away.
  std::string second = body_of(get_archive(port_));
  // The served archive and the file can change at slightly different moments. The loop therefore
  // waits until the answer is new and the file matches it, for ten seconds at most.
  for (auto end = std::chrono::steady_clock::now() + 10s;
       (second == first || cstest::read_file(file) != second) && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
    second = body_of(get_archive(port_));
  }
  EXPECT_NE(second, first);
  EXPECT_EQ(cstest::read_file(file), second);
  // One publish must give one rebuild, however many requests the loop above has made.
  EXPECT_EQ(lines_starting("update archive rebuilt"), 1);
  std::size_t entries = 0;
  for (const auto& e : fs::directory_iterator(file.parent_path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);  // no part-written file left beside it
}

TEST(ArchiveFile, AFolderThatCannotHoldItIsAClearError) {
  cstest::ScratchDir dir;
  { std::ofstream blocker(dir.path() / "channels"); }
  try {
    // A plain file named "channels" already stands where the path needs a folder. The error has to
    // name it, so that a reader knows what is in the way.
    replace_file(dir.path() / kArchiveRelativePath, "x");
    FAIL() << "no error";
  } catch (const ArchiveFileError& e) {
    EXPECT_NE(std::string(e.what()).find("channels"), std::string::npos) << e.what();
  }
}

// Times are passed in, so nothing sleeps. Address a has no tokens left at 0 ms, half a token at
// 500 ms and a whole one at 1000 ms, which shows that a refused try costs nothing. By 9000 ms it
// would have gained about eight, but the burst caps it at two.
TEST(AddressRateLimit, ABurstThenTheRefillRate) {
  AddressRateLimit limit(60, 2, 2);  // one a second after a burst of two; room for two addresses
  const auto t0 = AddressRateLimit::Clock::time_point{} + 1000s;
  struct Step {
    std::chrono::milliseconds at;
    const char* address;
    bool taken;
  };
  const Step steps[] = {
      {0ms, "a", true},    {0ms, "a", true},  {0ms, "a", false},  // burst of two
      {500ms, "a", false}, {1000ms, "a", true}, {1100ms, "a", false},
      {1100ms, "b", true}, {1100ms, "b", true},  // another address has its own bucket
      {1100ms, "c", true},                       // table full: the full buckets go, a and b do not
      {9000ms, "a", true}, {9000ms, "a", true}, {9000ms, "a", false},  // refilled up to the burst only
  };
  for (const Step& s : steps) EXPECT_EQ(limit.take(s.address, t0 + s.at), s.taken) << s.address << " at " << s.at.count();
}
