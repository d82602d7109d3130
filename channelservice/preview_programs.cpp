/*
 * Finds the emulator and the receiver diff from the running executable's own path, and runs a
 * program as a child with its output in files, waiting until it ends.
 */
#include "preview_programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace channelservice {

namespace fs = std::filesystem;

PreviewPrograms programs_beside_this_one() {
  std::error_code code;
  const fs::path self = fs::read_symlink("/proc/self/exe", code);
  // Two steps up: /b/channelservice/channelservice gives /b. If the link cannot be read, the
  // current folder stands in.
  const fs::path build = code ? fs::path(".") : self.parent_path().parent_path();
  return {build / "emulator" / "rcvemu", build / "tools" / "receiverdiff" / "receiverdiff"};
}

int run_program_to_files(const std::vector<std::string>& arguments, const fs::path& outFile, const fs::path& errFile,
                         std::string& error) {
  if (arguments.empty()) return error = "no program to run", -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // With one file for both streams, sharing the descriptor shares the write offset. Opening the
  // file twice would let the streams overwrite each other.
  if (errFile == outFile) posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (spawned != 0) return error = "cannot run " + arguments[0] + ": " + std::strerror(spawned), -1;
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so it is repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return error = arguments[0] + " ended by signal " + std::to_string(WTERMSIG(status)), -1;
  return WEXITSTATUS(status);
}

}  // namespace channelservice
