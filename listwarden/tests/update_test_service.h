#ifndef LISTWARDEN_TESTS_UPDATE_TEST_SERVICE_H
#define LISTWARDEN_TESTS_UPDATE_TEST_SERVICE_H

// Programs of the build tree for end-to-end tests: the real channel service, started on a free
// loopback port with its own database (seeded from a folder of record files) and stopped with
// SIGTERM when the object goes, the keeper's commands against the same database, and rcvemu, which
// runs listwarden.so as a receiver of its own process (so its plug-in starts afresh).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace listwarden::testing {

inline std::filesystem::path channel_service_binary() {
  return std::filesystem::path(RCVEMU_BINARY_DIR) / "channelservice" / "channelservice";
}

// Runs the program with the arguments; gives its exit status and what it printed.
inline int run_program(const std::filesystem::path& binary, const std::vector<std::string>& args,
                       std::string* output = nullptr) {
  std::string command = binary.string();
  for (const std::string& arg : args) command += " '" + arg + "'";
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  std::string text;
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  if (output != nullptr) *output = text;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int run_channel_service(const std::vector<std::string>& args, std::string* output = nullptr) {
  return run_program(channel_service_binary(), args, output);
}

inline int run_rcvemu(const std::vector<std::string>& args, std::string* output = nullptr) {
  std::vector<std::string> all = {"--plugin", LISTWARDEN_PLUGIN_PATH};
  all.insert(all.end(), args.begin(), args.end());
  return run_program(std::filesystem::path(RCVEMU_BINARY_DIR) / "emulator" / "rcvemu", all, output);
}

// A scratch folder, removed at the end.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "listwarden-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    std::filesystem::create_directories(seeds());
  }
  ~Scratch() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Record files for a channel service to start with.
  std::filesystem::path seeds() const { return path_ / "seed"; }
  void seed(int n, const std::string& bytes) const {
    std::ofstream(seeds() / (std::to_string(n) + ".dat"), std::ios::binary) << bytes;
  }
  void write(const std::string& relative, const std::string& content) const {
    std::filesystem::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative, std::ios::binary) << content;
  }

 private:
  std::filesystem::path path_;
};

class ChannelService {
 public:
  ChannelService(const std::filesystem::path& folder, const std::filesystem::path& seed) : db_(folder / "channels.db") {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string binary = channel_service_binary().string(), db = db_.string(), seedFolder = seed.string();
    std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("serve"),
                               const_cast<char*>("--db"),          const_cast<char*>(db.c_str()),
                               const_cast<char*>("--listen"),      const_cast<char*>("127.0.0.1:0"),
                               const_cast<char*>("--seed"),        const_cast<char*>(seedFolder.c_str()),
                               nullptr};
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_ = out[0];  // kept open: a service whose standard output is gone would end on SIGPIPE
    read_url(output_);
  }
  ~ChannelService() {
    if (output_ >= 0) close(output_);
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
  }
  ChannelService(const ChannelService&) = delete;
  ChannelService& operator=(const ChannelService&) = delete;

  bool ok() const { return !url_.empty(); }
  const std::string& url() const { return url_; }
  const std::filesystem::path& db() const { return db_; }

 private:
  // Reads the start-up lines up to "listening on http://HOST:PORT".
  void read_url(int fd) {
    std::string text;
    char c;
    while (url_.empty() && read(fd, &c, 1) == 1) {
      if (c != '\n') {
        text += c;
        continue;
      }
      const std::size_t at = text.find("listening on ");
      if (at != std::string::npos) url_ = text.substr(at + 13);
      text.clear();
    }
  }

  std::filesystem::path db_;
  pid_t pid_ = -1;
  int output_ = -1;
  std::string url_;
};

}  // namespace listwarden::testing

#endif
