// Starting and stopping the channel service, its keeper's commands and the service stand-ins.

#include "service_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include <httplib.h>

namespace rcvemu::scenario {
namespace {

// The pointers refer to the strings in arguments, so that list must outlive the result. execv
// needs the null at the end.
std::vector<char*> argv_of(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// In the child: stdout to the pipe's write end, stderr to errFd, then exec; never returns. The
// child ends with the emulator, even when that crashes, so no service is left behind.
[[noreturn]] void exec_child(const std::vector<std::string>& arguments, int outFd, int errFd) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Copies made by dup2 do not carry close-on-exec, so the child keeps its stderr although start
  // opens the log with that flag.
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
  auto argv = argv_of(arguments);
  execv(argv[0], argv.data());
  // _exit skips the exit handlers and buffered output copied from the parent. run_program then
  // gives 127 as the status.
  _exit(127);
}

// Ends when every write end of the pipe is closed, so the caller must close its own first.
std::string read_all(int fd) {
  std::string text;
  std::array<char, 4096> buffer;
  for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), static_cast<size_t>(n));
  return text;
}

// Reads the child's stdout up to the line "listening on URL".
std::string wait_for_address(int fd) {
  std::string seen;
  char c;
  while (read(fd, &c, 1) == 1) {
    seen += c;
    const auto at = seen.find("listening on ");
    if (at != std::string::npos && c == '\n') return seen.substr(at + 13, seen.size() - at - 14);
  }
  return {};
}

}  // namespace

int run_program(const std::vector<std::string>& arguments, std::string& output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    exec_child(arguments, pipeFds[1], pipeFds[1]);
  }
  close(pipeFds[1]);
  if (pid < 0) return close(pipeFds[0]), -1;
  // Reading comes before waitpid: a child that fills the pipe would otherwise block while the
  // parent waits for it to end.
  output += read_all(pipeFds[0]);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServiceProcess::~ServiceProcess() { stop(); }

bool ServiceProcess::start(const std::filesystem::path& binary, const std::filesystem::path& db,
                           const std::filesystem::path& seedFolder, const std::filesystem::path& logFile,
                           std::string& error) {
  const int logFd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  int pipeFds[2];
  if (logFd < 0 || pipe(pipeFds) != 0) {
    if (logFd >= 0) close(logFd);
    return error = "cannot prepare the channel service's output", false;
  }
  // Port 0 lets the system choose a free one; the service's output tells which.
  const std::vector<std::string> arguments = {binary.string(), "serve", "--db", db.string(), "--listen",
                                              "127.0.0.1:0", "--seed", seedFolder.string()};
  pid_ = fork();
  if (pid_ == 0) {
    close(pipeFds[0]);
    exec_child(arguments, pipeFds[1], logFd);
  }
  close(pipeFds[1]);
  close(logFd);
  if (pid_ > 0) url_ = wait_for_address(pipeFds[0]);
  close(pipeFds[0]);
  // An empty address covers a failed fork, a failed exec and a service that ended before it gave
  // one. stop() then collects the child, if there is one.
  if (url_.empty()) {
    stop();
    return error = "the channel service " + binary.string() + " did not start (see " + logFile.string() + ")", false;
  }
  return true;
}

void ServiceProcess::stop() {
  // Makes a second call do nothing. It also matters for kill, where -1 means every process the
  // caller may signal and 0 the whole process group.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string unused_loopback_url() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 9;  // discard: nothing listens there on a test machine
  // The zero port in address asks for a free one, which getsockname reads back. The socket never
  // listens and is closed below, so the port is left without a server.
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) close(fd);
  return "http://127.0.0.1:" + std::to_string(port);
}

struct StaticArchiveServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = -1;
};

StaticArchiveServer::StaticArchiveServer(std::string archive) : impl_(std::make_unique<Impl>()) {
  // The optional first part also accepts requests that carry a full URL, as a client sends to a
  // proxy.
  impl_->server.Get(R"((?:http://[^/]+)?/channels/channels\.tar\.gz)",
                    [archive](const httplib::Request&, httplib::Response& res) {
                      res.set_content(archive, "application/gzip");
                    });
  // Binding here, before the thread starts, means ok() and url() have their answer as soon as the
  // constructor is done.
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port > 0) impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
}

StaticArchiveServer::~StaticArchiveServer() {
  // Makes listen_after_bind return so that join can finish; after a failed bind there is no thread
  // to join.
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

bool StaticArchiveServer::ok() const { return impl_->port > 0; }

std::string StaticArchiveServer::url() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::string fetch_archive(const std::string& url) {
  httplib::Client client(url);
  client.set_connection_timeout(std::chrono::seconds(5));
  const auto result = client.Get("/channels/channels.tar.gz");
  // A failed connection and a status other than 200 look the same to the caller: an empty text.
  return result && result->status == 200 ? result->body : std::string();
}

}  // namespace rcvemu::scenario
