/*
 * Runs the service from the parsed command line to its exit code. The address and the settings are
 * checked first, so a usage mistake returns 2 before the database is touched. Then the stop
 * signals are blocked, the database is opened and perhaps seeded, and the server is bound and run
 * on a second thread while the calling thread waits for a signal. A stop by signal returns 0; a
 * runtime error or a server that ends by itself returns 1.
 */
#include "serve_command.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <mutex>
#include <thread>

#include "http_server.h"
#include "record_files.h"
#include "record_json.h"

namespace channelservice {

// Printed after a bad setting. The names here have to match the chain in serve_settings, which
// also holds the permitted ranges.
const char* const kServeSettings =
    "serve settings (NAME=VALUE after the options):\n"
    "  publish-to=DIR          also write the archive as DIR/channels/channels.tar.gz for a web server\n"
    "  proxy=ADDRESS           requests from this reverse proxy name their client in X-Real-IP\n"
    "  deadline=SECONDS        for one whole request, headers and body (10)\n"
    "  per-address=N           connections from one client address (32)\n"
    "  connections=N           connections in all (4096)\n"
    "  threads=N               serving threads (one per processor, at most 8)\n"
    "  uploads-per-minute=N    uploads from one address, after a burst of upload-burst=N (6, 10)\n"
    "  pending-uploads=N       pending uploads at which new ones are refused (1000)\n";

namespace {

// The seed folder fills an empty database only, so a restart does not add its records again.
void seed(const std::filesystem::path& db, const std::optional<std::string>& folder, std::ostream& out) {
  // Opened even without a seed folder, so the file exists before the server is given its path;
  // this store is closed again on return.
  RecordStore store(db, Database::Mode::OpenOrCreate);
  if (!folder) return;
  if (int count = store.record_count(); count > 0) {
    out << "the database holds " << count << " records already; " << *folder << " not added" << std::endl;
    return;
  }
  // Every file is read before the first record is added, and add_records keeps all or none. A seed
  // that fails on the way therefore leaves the database empty, and the next start tries again.
  std::vector<RecordBytes> records;
  for (const auto& file : record_files_in(*folder)) records.push_back(read_record_file(file));
  store.add_records(records);
  out << "added " << records.size() << " records from " << *folder << std::endl;
}

// A whole number from `least` to `most`.
std::optional<long> whole_number(std::string_view text, long least, long most) {
  // from_chars takes no leading space or plus sign and reports overflow as an error. The check of
  // the end pointer refuses trailing text: "10s" parses as 10 but stops before the "s".
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
  return value;
}

// The serve command's settings, given as NAME=VALUE operands; an error text for a bad one.
std::variant<ServerSettings, std::string> serve_settings(const std::vector<std::string>& operands) {
  ServerSettings settings;
  for (const std::string& operand : operands) {
    // Splits at the first '=', so a value may itself contain one.
    auto eq = operand.find('=');
    std::string name = operand.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : operand.substr(eq + 1);
    if (eq == std::string::npos || value.empty()) return "'" + operand + "' is not NAME=VALUE";
    auto number = [&](long least, long most) { return whole_number(value, least, most); };
    std::optional<long> n;
    // A numeric setting matches only if its name fits and its value is in range. With "threads=0"
    // the number is empty, so the chain runs on to the final error. A setting given twice keeps
    // its last value.
    if (name == "publish-to") settings.publishFolder = value;
    else if (name == "proxy") settings.proxyAddress = value;
    else if (name == "deadline" && (n = number(1, 3600))) settings.listener.requestDeadline = std::chrono::seconds(*n);
    else if (name == "per-address" && (n = number(1, 100000))) settings.listener.connectionsPerAddress = unsigned(*n);
    else if (name == "connections" && (n = number(1, 1000000))) settings.listener.connections = unsigned(*n);
    else if (name == "threads" && (n = number(1, 256))) settings.listener.threads = unsigned(*n);
    else if (name == "uploads-per-minute" && (n = number(1, 1000000))) settings.uploads.perMinute = double(*n);
    else if (name == "upload-burst" && (n = number(1, 1000000))) settings.uploads.burst = double(*n);
    else if (name == "pending-uploads" && (n = number(1, 100000000))) settings.uploads.pendingUploads = int(*n);
    else return "unknown or out-of-range setting '" + operand + "'";
  }
  return settings;
}

// Shared by the blocking and the waiting code, which must name the same signals: sigwait needs
// them blocked.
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
    // Wakes the thread in sigwait, which would otherwise wait on after the server had ended. The
    // signal is blocked, so it is taken there and does not kill the process.
    if (!ran) kill(getpid(), SIGTERM);
  });
  sigset_t set = stop_signals();
  int signal = 0;
  sigwait(&set, &signal);
  // Stop comes before join, because join returns only when run has. After the join, reading `ran`
  // cannot race with the runner's write.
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
  auto settings = serve_settings(args.operands);
  if (auto* problem = std::get_if<std::string>(&settings)) {
    err << "channelservice: serve: " << *problem << "\n" << kServeSettings;
    return 2;
  }
  // Blocked before any thread starts, so that only sigwait takes them.
  sigset_t set = stop_signals();
  // New threads inherit this mask. A stop signal that arrives during seeding stays pending until
  // sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Keeps lines whole when several threads log. The mutex and the lambda are declared outside the
  // try block, so they outlive the server that is given the log.
  std::mutex logMutex;
  auto log = [&](const std::string& line) {
    std::lock_guard lock(logMutex);
    err << "channelservice: " << line << std::endl;
  };
  try {
    seed(*args.db, args.seed, out);
    ChannelServer server(*args.db, log, std::get<ServerSettings>(settings));
    // The port printed is the one bind returns, since a requested port of 0 leaves the choice to
    // the system.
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
