#include "serve_command.h"

#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "http_server.h"
#include "record_files.h"
#include "record_json.h"

namespace channelservice {
namespace {

// The seed folder fills an empty database only, so a restart does not add its records again.
void seed(const std::filesystem::path& db, const std::optional<std::string>& folder, std::ostream& out) {
  RecordStore store(db, Database::Mode::OpenOrCreate);
  if (!folder) return;
  if (int count = store.record_count(); count > 0) {
    out << "the database holds " << count << " records already; " << *folder << " not added" << std::endl;
    return;
  }
  std::vector<RecordBytes> records;
  for (const auto& file : record_files_in(*folder)) records.push_back(read_record_file(file));
  store.add_records(records);
  out << "added " << records.size() << " records from " << *folder << std::endl;
}

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// Serves on a thread of its own; this thread waits for a stop signal (or the server's failure).
bool serve_until_signal(ChannelServer& server) {
  bool ran = true;
  std::thread runner([&] {
    ran = server.run();
    if (!ran) kill(getpid(), SIGTERM);
  });
  sigset_t set = stop_signals();
  int signal = 0;
  sigwait(&set, &signal);
  server.stop();
  runner.join();
  return ran;
}

}  // namespace

int run_serve_command(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  auto listen = parse_listen(args.listen.value_or("127.0.0.1:8087"));
  if (!listen) {
    err << "channelservice: --listen wants HOST:PORT with a port from 0 to 65535\n";
    return 2;
  }
  // Blocked before any thread starts, so that only sigwait takes them.
  sigset_t set = stop_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::mutex logMutex;
  auto log = [&](const std::string& line) {
    std::lock_guard lock(logMutex);
    err << "channelservice: " << line << std::endl;
  };
  try {
    seed(*args.db, args.seed, out);
    ChannelServer server(*args.db, log);
    int port = server.bind(listen->host, listen->port);
    out << "listening on http://" << listen->host << ":" << port << std::endl;
    if (serve_until_signal(server)) return 0;
    err << "channelservice: the server stopped unexpectedly\n";
  } catch (const std::runtime_error& e) {
    err << "channelservice: " << e.what() << "\n";
  }
  return 1;
}

}  // namespace channelservice
