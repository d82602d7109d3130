/*
 * Drives the page's routes over real HTTP on loopback and checks the statuses, the bodies and what
 * reaches the session. Each test gets its own server, which listens on a second thread while the
 * test plays the browser. Commands are queued, so a test that wants their effect calls
 * session_.run_slice() itself and then reads the snapshot.
 */
#include "web/web_routes.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <set>
#include <thread>

#include "platform/key_codes.h"

namespace {

using nlohmann::json;
using namespace rcvemu::web;

// The page's routes on a free loopback port, with a session that has no receiver booted.
class WebRoutes : public ::testing::Test {
 protected:
  // The port is bound before the routes are added because add_routes() builds the accepted Host
  // names from it. Clients that connect before the listener thread runs wait in the socket's
  // backlog.
  void SetUp() override {
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    add_routes(server_, snapshot_, session_, options_, static_cast<uint16_t>(port_), limits_);
    listener_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    // Closing the snapshot first ends an event stream that is waiting for a change, so that stop()
    // and join() are not held up by it.
    snapshot_.close();
    server_.stop();
    // A failed bind leaves SetUp() before the thread is started, and joining it then would throw.
    if (listener_.joinable()) listener_.join();
  }
  httplib::Client client() { return httplib::Client("127.0.0.1", port_); }
  // Gives the HTTP status, or -1 when no answer came, so a broken connection shows as a wrong
  // status instead of a null dereference.
  int post(const std::string& path, const std::string& body, const std::string& type = "application/json") {
    auto result = client().Post(path, body, type);
    return result ? result->status : -1;
  }

  WebOptions options_;
  Snapshot snapshot_;
  // Declared after the options and the snapshot it is built from, since members are constructed in
  // this order and destroyed in reverse.
  Session session_{options_, snapshot_};
  httplib::Server server_;
  ConnectionLimits limits_{server_};
  std::thread listener_;
  int port_ = 0;
};

TEST_F(WebRoutes, CommandsThatAreNotPlainJsonAreRefused) {
  struct Case {
    const char* path;
    const char* body;
    const char* type;
    int status;
  };
  const Case cases[] = {
      // A form post is what another web site could make the user's browser send.
      {"/key", "name=OK", "application/x-www-form-urlencoded", 415},
      {"/key", R"({"name":"OK"})", "text/plain", 415},
      {"/key", "[1,2]", "application/json", 400},
      {"/key", R"({"name":"NO_SUCH_KEY"})", "application/json", 400},
      {"/key", R"({"code":-1})", "application/json", 400},
      {"/key", R"({"code":"65566"})", "application/json", 400},
      {"/state", R"({"state":1})", "application/json", 400},
      {"/boot", R"({"reason":"sometimes"})", "application/json", 400},
      {"/speed", R"({"factor":5000})", "application/json", 400},
      {"/key", R"({"name":"OK"})", "application/json", 200},
      {"/key", R"({"code":65566})", "application/json", 200},
  };
  for (const auto& test : cases) EXPECT_EQ(post(test.path, test.body, test.type), test.status) << test.path << " " << test.body;
}

TEST_F(WebRoutes, OtherHostNamesAreRefused) {
  httplib::Headers rebound = {{"Host", "attacker.example:" + std::to_string(port_)}};
  auto refused = client().Get("/summary", rebound);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  auto page = client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("id=\"remote\""), std::string::npos);
}

TEST_F(WebRoutes, CommandsReachTheSessionOnItsOwnThread) {
  ASSERT_EQ(post("/state", R"({"state":5,"subState":32})"), 200);
  ASSERT_EQ(post("/speed", R"({"factor":0})"), 200);
  EXPECT_EQ(snapshot_.summary()["status"]["state"], 0);  // nothing runs before the session's next slice
  session_.run_slice();
  const json status = snapshot_.summary()["status"];
  EXPECT_EQ(status["state"], 5);
  EXPECT_EQ(status["subState"], 32);
  EXPECT_EQ(status["speed"], 0);
  EXPECT_EQ(status["stopReason"], "not started");
}

TEST_F(WebRoutes, TheRemoteHasEveryKeyThePluginActsOn) {
  auto answer = client().Get("/keys");
  ASSERT_TRUE(answer);
  const json keys = json::parse(answer->body);
  for (const auto& [name, code] : std::initializer_list<std::pair<const char*, unsigned>>{
           {"OK", KEY_OK}, {"EXIT", KEY_EXIT}, {"UP", KEY_UP}, {"DOWN", KEY_DOWN}, {"TEN_UP", KEY_TEN_UP},
           {"TEN_DOWN", KEY_TEN_DOWN}, {"MODE", KEY_MODE}, {"SKIP", KEY_SKIP}, {"LEARN", KEY_LEARN_MODE},
           {"RESET", KEY_RESET_PROGRESS}}) {
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const json& key) { return key["name"] == name; });
    ASSERT_NE(found, keys.end()) << name;
    EXPECT_EQ((*found)["code"], code) << name;
  }
  // insert() reports false for a value already in the set, so two keys that share a code or a
  // keyboard binding fail here.
  std::set<unsigned> codes;
  std::set<std::string> keyboard;
  for (const auto& key : keys) {
    EXPECT_TRUE(codes.insert(key["code"].get<unsigned>()).second) << key.dump();
    for (const auto& typed : key["keyboard"]) EXPECT_TRUE(keyboard.insert(typed.get<std::string>()).second) << key.dump();
  }
}

TEST_F(WebRoutes, TheChannelListDownloadsAsAReceiverImage) {
  snapshot_.publish_image("{\"family\": \"satellite\"}\n");
  auto answer = client().Get("/receiver.json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "{\"family\": \"satellite\"}\n");
  EXPECT_NE(answer->get_header_value("Content-Disposition").find("attachment; filename=\"receiver.json\""),
            std::string::npos);
}

TEST_F(WebRoutes, EventStreamSendsTheSummaryAndEndsWhenClosed) {
  std::string received;
  std::thread reader([&] {
    // Returning false makes the client cancel the request; without that, Get() would go on reading
    // the open stream and the join below would not return.
    client().Get("/events", [&](const char* data, size_t length) {
      received.append(data, length);
      return received.find("\n\n") == std::string::npos;  // the first event is enough
    });
  });
  reader.join();
  ASSERT_EQ(received.rfind("data: ", 0), 0u) << received;
  // Skips the six characters of "data: " and stops at the blank line that ends the event: with
  // that at position 106, the JSON is 100 characters long.
  const json summary = json::parse(received.substr(6, received.find("\n\n") - 6));
  EXPECT_TRUE(summary.contains("frame") && summary.contains("tables") && summary.contains("status"));
}

}  // namespace
