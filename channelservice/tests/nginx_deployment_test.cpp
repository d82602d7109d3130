// The deployment of deploy/nginx/listwarden.conf: nginx on loopback serves the archive the service
// writes into its folder and passes uploads on to the service; a receiver in the emulator walks
// through it with its own wget. Skipped where nginx is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "record_files.h"
#include "record_store.h"
#include "support/test_support.h"

using namespace channelservice;
namespace fs = std::filesystem;

namespace {

// The test runs the whole chain on loopback: a ChannelServer in a thread, a real nginx process in
// front of it with the repository's config adapted to free ports and scratch folders, and the
// emulator or wget as the client. It follows a record both ways, from the database through the
// published archive to the receiver's disk, and from an upload through nginx into the database and
// back out in the next archive. Order matters: the service is bound before the config is written,
// because the config needs its port, and nginx is stopped before the service.
std::string nginx_program() {
  for (const char* p : {"/usr/sbin/nginx", "/usr/bin/nginx"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

// Binding to port 0 lets the system choose a port, which bind returns. The server needs a database
// to be constructed, hence the throwaway one. The probe is destroyed on return, so nginx can take
// the port.
int free_port() {
  cstest::ScratchDir dir;
  RecordStore(dir.path() / "p.db", Database::Mode::CreateNew);
  ChannelServer probe(dir.path() / "p.db", [](const std::string&) {});
  return probe.bind("127.0.0.1", 0);
}

// Replaces the first occurrence only. A failed ASSERT leaves just this function, not the test, and
// records the failure with the missing text.
void replace_once(std::string& text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << "the repository's config lacks: " << from;
  text.replace(at, from.size(), to);
}

class Nginx {
 public:
  ~Nginx() {
    // Without a child pid_ is -1, and kill with -1 would signal every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waits until nginx is gone, so that it no longer uses the scratch folder when that is
    // removed.
    waitpid(pid_, nullptr, 0);
  }
  void start(const std::string& program, const fs::path& dir, const std::string& serverBlock, int port) {
    std::ofstream(dir / "listwarden.conf") << serverBlock;
    // "daemon off" keeps nginx in the forked child; otherwise it would detach and pid_ would name
    // a process that has already ended. The pid file, log and temporary folders lie in dir, so no
    // system folder is needed for them.
    std::ofstream(dir / "nginx.conf") << "daemon off;\nworker_processes 1;\npid " << (dir / "nginx.pid").string()
                                      << ";\nerror_log " << (dir / "error.log").string()
                                      << ";\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n"
                                      << "  client_body_temp_path " << (dir / "body").string() << ";\n"
                                      << "  proxy_temp_path " << (dir / "proxy").string() << ";\n"
                                      << "  include " << (dir / "listwarden.conf").string() << ";\n}\n";
    pid_ = fork();
    if (pid_ == 0) {
      execl(program.c_str(), "nginx", "-c", (dir / "nginx.conf").c_str(), "-p", dir.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and stream buffers the child
      // inherited from the test process.
      _exit(127);
    }
    // Fetching the archive succeeds only once nginx answers and the service has written the file,
    // so this waits for both. After 100 failed tries it goes on, and the test's own checks then
    // fail.
    for (int i = 0; i < 100 && cstest::run_shell("wget -q -t 1 -T 1 -O /dev/null http://127.0.0.1:" + std::to_string(port) +
                                                 "/channels/channels.tar.gz") != 0;
         ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace

TEST(NginxDeployment, AReceiverFetchesThroughNginxAndUploadsReachTheService) {
  const std::string nginx = nginx_program();
  if (nginx.empty()) GTEST_SKIP() << "nginx is not installed (bash scripts/setup.sh installs it)";
  cstest::ScratchDir dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);  // nginx's workers read below it
  const fs::path db = dir.path() / "channels.db", www = dir.path() / "www";
  std::vector<RecordBytes> bundled;
  for (const auto& file : record_files_in(CHANNELSERVICE_RECORDS_DIR)) bundled.push_back(read_record_file(file));
  RecordStore(db, Database::Mode::CreateNew).add_records(bundled);

  ServerSettings settings;
  settings.publishFolder = www;
  settings.proxyAddress = "127.0.0.1";
  ChannelServer service(db, [](const std::string&) {}, settings);
  const int servicePort = service.bind("127.0.0.1", 0);
  std::thread serving([&] { service.run(); });
  // A failed ASSERT returns from the test early, and destroying a thread not yet joined would end
  // the whole process. Stop comes before join, because run keeps the thread busy until then.
  struct Join {
    ChannelServer& s;
    std::thread& t;
    ~Join() { s.stop(); t.join(); }
  } join{service, serving};

  std::string conf = cstest::read_file(LISTWARDEN_SOURCE_DIR "/deploy/nginx/listwarden.conf");
  const int port = free_port();
  // The three replacements point the listener, the archive folder and the upstream service at this
  // test's own values.
  replace_once(conf, "listen 80;", "listen 127.0.0.1:" + std::to_string(port) + ";");
  replace_once(conf, "root /var/lib/listwarden/www;", "root " + www.string() + ";");
  replace_once(conf, "server 127.0.0.1:8087;", "server 127.0.0.1:" + std::to_string(servicePort) + ";");
  fs::create_directory(dir.path() / "nginx");
  Nginx server;
  server.start(nginx, dir.path() / "nginx", conf, port);
  const std::string url = "http://127.0.0.1:" + std::to_string(port);

  // The receiver's wget, with nginx as its proxy as the emulator sets it up.
  const fs::path disk = dir.path() / "disk";
  ASSERT_EQ(cstest::run_shell(std::string(RCVEMU_BINARY) + " --make-disk " + cstest::quoted(disk) + " >/dev/null"), 0);
  ASSERT_EQ(cstest::run_shell(std::string(RCVEMU_BINARY) + " --disk " + cstest::quoted(disk) + " --channel-service " +
                              url + " --ticks 3500 >" + cstest::quoted(dir.path() / "rcvemu.txt") + " 2>&1"),
            0)
      << cstest::read_file(dir.path() / "rcvemu.txt");
  const fs::path import = disk / "ProgramFiles" / "Settings" / "Listwarden" / "Import";
  // Record numbers start at 1 and follow the order of bundled: 1.dat holds bundled[0].
  for (std::size_t n = 1; n <= bundled.size(); ++n)
    EXPECT_EQ(cstest::read_file(import / (std::to_string(n) + ".dat")),
              std::string(bundled[n - 1].begin(), bundled[n - 1].end()))
        << n << ".dat\n" << cstest::read_file(dir.path() / "rcvemu.txt");

  // Uploads pass through to the service; a publish replaces the file that nginx serves.
  const auto record = cstest::make_record({.newSid = 4711}, 0x47);
  const std::string post = "wget -q -t 1 --timeout=10 --post-data \"" + cstest::upload_body(record) + "\" -O " +
                           cstest::quoted(dir.path() / "rc.dat") + " " + url + "/channels.php";
  ASSERT_EQ(cstest::run_shell(post), 0);
  EXPECT_EQ(cstest::read_file(dir.path() / "rc.dat"), "1\n");
  // The same upload again: the first was answered 1 as new, this one 0 as known already.
  ASSERT_EQ(cstest::run_shell(post), 0);
  EXPECT_EQ(cstest::read_file(dir.path() / "rc.dat"), "0\n");
  {
    RecordStore keeper(db, Database::Mode::OpenExisting);
    // The upload is the only pending submission, so it is the first in the list; at throws if
    // there is none.
    keeper.publish(keeper.submissions(false).at(0).id);
  }
  const fs::path program = dir.path() / "program";
  fs::create_directory(program);
  const std::string last = "Import/" + std::to_string(bundled.size() + 1) + ".dat";
  // The record is published through a second store, so the running service has to notice it and
  // rewrite the archive. Early rounds may still fetch the old archive; the loop retries until the
  // new file appears, at most 50 times.
  for (int i = 0; i < 50 && !fs::exists(program / last); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cstest::run_shell("cd " + cstest::quoted(program) + " && wget -q -t 1 -O a.tgz " + url +
                      "/channels/channels.tar.gz && busybox tar xzf a.tgz");
  }
  EXPECT_EQ(cstest::read_file(program / last), std::string(record.begin(), record.end()));
}
