/*
 * Runs a program and collects its standard output and error, interleaved, through one pipe. It
 * blocks until the output ends and the program has exited, then returns the exit code, or -1 with
 * a message if it could not start.
 */
#include "web/program_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace rcvemu::web {

namespace {

void read_all(int fd, std::string& output) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) output.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR) break;
  }
}

}  // namespace

int program_output(const std::vector<std::string>& arguments, std::string& output) {
  if (arguments.empty()) return -1;
  int pipeFds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the program; the duplicates made below
  // stay open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    output = std::string("cannot make a pipe: ") + std::strerror(errno);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stays open here, reading would never reach the end.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    output = "cannot run " + arguments[0] + ": " + std::strerror(spawned);
    return -1;
  }
  // Read before waiting, since a program blocked on a full pipe would never exit.
  read_all(pipeFds[0], output);
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace rcvemu::web
