// The running service with the real wget and busybox tar, as the plug-in uses them, straight and
// through the service as HTTP proxy.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "record_store.h"
#include "support/test_support.h"

using namespace channelservice;
namespace fs = std::filesystem;

namespace {

// Runs a server over three records whose new service id and filler byte both equal their number,
// so a test can rebuild the expected bytes of each file from the number alone.
class Service : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordStore store(db(), Database::Mode::CreateNew);
    std::vector<RecordBytes> records;
    for (std::uint16_t n = 1; n <= 3; ++n) records.push_back(cstest::make_record({.newSid = n}, std::uint8_t(n)));
    store.add_records(records);
    // The records are stored before the server is built, so its first archive already holds them.
    server = std::make_unique<cstest::RunningServer>(db());
  }
  fs::path db() const { return dir.path() / "channels.db"; }
  std::string wget(const std::string& url, const fs::path& out, const std::string& extra = "") const {
    // One try with a timeout makes a failed request end the test quickly instead of being
    // repeated.
    return "wget -q -t 1 --timeout=10 " + extra + " -O " + cstest::quoted(out) + " " + url;
  }

  // Members are destroyed in reverse order, so the server stops before the folder with its
  // database is removed. Keep the folder declared first.
  cstest::ScratchDir dir;
  std::unique_ptr<cstest::RunningServer> server;
};

// The result is empty when no answer came at all, so callers that expect trouble test it before
// reading the status.
httplib::Result post(int port, const std::string& body) {
  httplib::Client client("127.0.0.1", port);
  return client.Post("/channels.php", body, "application/x-www-form-urlencoded");
}

}  // namespace

TEST_F(Service, WgetAndBusyboxTarUnpackTheRecordsIntoImport) {
  fs::path archive = dir.path() / "channels.tar.gz", program = dir.path() / "Listwarden";
  fs::create_directory(program);
  ASSERT_EQ(cstest::run_shell(wget(server->url("/channels/channels.tar.gz"), archive)), 0);
  // Unpacking inside the program folder shows that the archive's paths are relative and start at
  // Import. The exit status is that of tar, and it must be 0.
  ASSERT_EQ(cstest::run_shell("cd " + cstest::quoted(program) + " && busybox tar xzvf ../channels.tar.gz >/dev/null"), 0);
  for (std::uint8_t n = 1; n <= 3; ++n) {
    auto record = cstest::make_record({.newSid = n}, n);
    EXPECT_EQ(cstest::read_file(program / "Import" / (std::to_string(n) + ".dat")),
              std::string(record.begin(), record.end()));
  }
  EXPECT_FALSE(fs::exists(program / "Import" / "4.dat"));
}

TEST_F(Service, AnswersTheAbsoluteTargetAProxyClientSends) {
  fs::path direct = dir.path() / "direct.tgz", proxied = dir.path() / "proxied.tgz", answer = dir.path() / "rc.dat";
  ASSERT_EQ(cstest::run_shell(wget(server->url("/channels/channels.tar.gz"), direct)), 0);
  // With http_proxy set, wget sends the full address in its request line. The empty no_proxy keeps
  // an inherited exclusion list from bypassing the proxy. The .invalid domain never resolves, so
  // success proves that this server answered.
  std::string proxy = "env http_proxy=" + server->url("") + " no_proxy= ";
  ASSERT_EQ(cstest::run_shell(proxy + wget("http://channels.invalid/channels/channels.tar.gz", proxied)), 0);
  EXPECT_EQ(cstest::read_file(proxied), cstest::read_file(direct));

  std::string body = cstest::upload_body(cstest::make_record({.newSid = 77}));
  // The double quotes keep the shell from treating each & in the body as the end of a command.
  std::string postData = "--post-data \"" + body + "\"";
  ASSERT_EQ(cstest::run_shell(proxy + wget("http://channels.invalid/channels.php", answer, postData)), 0);
  EXPECT_EQ(cstest::read_file(answer), "1\n");
  // The same record sent directly gets 0, which proves that the upload through the proxy was
  // really stored.
  ASSERT_EQ(cstest::run_shell(wget(server->url("/channels.php"), answer, postData)), 0);
  EXPECT_EQ(cstest::read_file(answer), "0\n");
}

TEST_F(Service, BadUploadsGetAClientErrorAndChangeNothing) {
  std::string good = cstest::upload_body(cstest::make_record({.newSid = 9}));
  const std::string bodies[] = {
      good.substr(0, good.find("&t=")),                                // fields missing
      "add=" + std::string(800, 'A') + "&t=0&sid=9&pmid=201&pcid=202",  // upper-case hex
      std::string(good).replace(good.find("&sid=9"), 6, "&sid=8"),      // key mismatch
      good + "&pad=" + std::string(100000, 'x'),                        // huge body
  };
  for (const std::string& body : bodies) {
    auto res = post(server->port(), body);
    ASSERT_TRUE(res) << "no answer";
    // The bodies fail for different reasons and with different codes, so any status from 400 to
    // 499 passes.
    EXPECT_GE(res->status, 400);
    EXPECT_LT(res->status, 500);
    EXPECT_NE(res->body.substr(0, 1), "1");
  }
  // A second connection looks into the database itself, since an error answer alone would not
  // prove that nothing was stored.
  EXPECT_TRUE(RecordStore(db(), Database::Mode::OpenExisting).submissions(true).empty());
  httplib::Client client("127.0.0.1", server->port());
  // The body is the valid one, so only its content type can be the reason for the refusal.
  EXPECT_EQ(client.Post("/channels.php", good, "text/plain")->status, 415);
  EXPECT_EQ(client.Get("/channels/other.tar.gz")->status, 404);
}

TEST_F(Service, APublishedSubmissionIsTheNextEntryOfTheServedArchive) {
  ASSERT_EQ(post(server->port(), cstest::upload_body(cstest::make_record({.newSid = 50}, 0x50)))->body, "1\n");
  {
    RecordStore keeper(db(), Database::Mode::OpenExisting);  // another connection, as the keeper's command
    // Three records were seeded, so the published one gets number 4 and has to appear as
    // Import/4.dat.
    EXPECT_EQ(keeper.publish(keeper.submissions(false).at(0).id), 4);
  }
  fs::path program = dir.path() / "p";
  fs::create_directory(program);
  ASSERT_EQ(cstest::run_shell(wget(server->url("/channels/channels.tar.gz"), program / "a.tgz")), 0);
  ASSERT_EQ(cstest::run_shell("cd " + cstest::quoted(program) + " && busybox tar xzf a.tgz"), 0);
  auto record = cstest::make_record({.newSid = 50}, 0x50);
  EXPECT_EQ(cstest::read_file(program / "Import" / "4.dat"), std::string(record.begin(), record.end()));
  // Publishing must not make the service forget the record: a repeated upload is still answered as
  // known.
  EXPECT_EQ(post(server->port(), cstest::upload_body(record))->body, "0\n");
}
