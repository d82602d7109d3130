// The plug-in's shell commands run inside the receiver's Linux: a child in a private mount
// namespace sees a tmpfs over /mnt, the emulated disk at /mnt/hd and the receiver's own /bin (a
// folder in the work folder) instead of the host's, so nothing it does reaches the host outside
// the work folder. Its output goes to the console.

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "receiver_state.h"

namespace {

using rcvemu::ShellFault;
using rcvemu::detail::active;

// Everything the child needs, prepared before fork so the child only makes system calls.
struct ChildPlan {
  std::string command;
  std::string diskPath;
  std::string binPath;
  std::string uidMap;
  std::string gidMap;
  // Set for a user other than root, who may create a mount namespace only together with a user
  // namespace.
  bool needUserNamespace = false;
  std::vector<std::string> environment;
};

// Runs in the forked child, hence the direct write and _exit: the parent's exit handlers and
// copied stdio buffers must not run or be flushed here. Call it right after the failing step,
// while errno still belongs to that step.
void child_fail(int out, const char* step) {
  char line[256];
  const int length = std::snprintf(line, sizeof line,
                                   "rcvemu: system(): cannot prepare the receiver's Linux (%s: %s)\n", step,
                                   std::strerror(errno));
  if (length > 0) (void)!write(out, line, static_cast<std::size_t>(length));
  _exit(127);
}

bool write_proc(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  // The kernel takes an id map in a single write, so a short write counts as a failure and is not
  // continued.
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

void enter_namespaces(const ChildPlan& plan, int out) {
  const int flags = CLONE_NEWNS | (plan.needUserNamespace ? CLONE_NEWUSER : 0);
  // Both namespaces are requested in one call: the kernel creates the user namespace first, and
  // that grants the right to create the mount namespace.
  if (unshare(flags) != 0) child_fail(out, "unshare (mount namespaces unavailable)");
  if (plan.needUserNamespace) {
    // The order matters: without privileges, gid_map can be written only after setgroups has been
    // denied.
    if (!write_proc("/proc/self/setgroups", "deny") || !write_proc("/proc/self/uid_map", plan.uidMap) ||
        !write_proc("/proc/self/gid_map", plan.gidMap))
      child_fail(out, "user namespace id maps");
  }
  // Where the host's mounts are shared, a mount made here would otherwise spread back to the host.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) child_fail(out, "private mounts");
}

// The folders are held open across the tmpfs mount, so a disk that lies below /mnt stays reachable.
struct HeldFolder {
  int fd;
  char path[32];
};

HeldFolder hold(const std::string& folder, int out) {
  HeldFolder held{open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), {}};
  if (held.fd < 0) child_fail(out, folder.c_str());
  // The bind mounts name the folder through its descriptor, which still leads to it once its own
  // path is covered.
  std::snprintf(held.path, sizeof held.path, "/proc/self/fd/%d", held.fd);
  return held;
}

// /bin is a symbolic link to usr/bin on Debian, so the bind mount covers /usr/bin; /usr/lib stays.
void mount_receiver(const ChildPlan& plan, int out) {
  const HeldFolder disk = hold(plan.diskPath, out);
  const HeldFolder bin = hold(plan.binPath, out);
  if (mount("tmpfs", "/mnt", "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=755") != 0) child_fail(out, "tmpfs on /mnt");
  // The fresh tmpfs is empty, so the mount point for the disk has to be made first.
  if (mkdir("/mnt/hd", 0755) != 0) child_fail(out, "mkdir /mnt/hd");
  if (mount(disk.path, "/mnt/hd", nullptr, MS_BIND | MS_REC, nullptr) != 0) child_fail(out, "disk on /mnt/hd");
  if (mount(bin.path, "/bin", nullptr, MS_BIND, nullptr) != 0) child_fail(out, "receiver /bin");
  close(disk.fd);
  close(bin.fd);
}

// The output streams are redirected first, so that errors from the later steps reach the console
// through the pipe just as the command's own output does.
[[noreturn]] void run_child(const ChildPlan& plan, int out) {
  const int devNull = open("/dev/null", O_RDONLY);
  if (devNull >= 0) dup2(devNull, STDIN_FILENO);
  // The pipe's descriptors close on exec, but copies made by dup2 do not, so the shell keeps its
  // output.
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  enter_namespaces(plan, STDERR_FILENO);
  mount_receiver(plan, STDERR_FILENO);
  // Comes after the mounts, so the command does not start in the host folder the emulator was
  // running in.
  if (chdir("/") != 0) child_fail(STDERR_FILENO, "chdir /");
  std::vector<char*> env;
  for (const auto& entry : plan.environment) env.push_back(const_cast<char*>(entry.c_str()));
  env.push_back(nullptr);
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(plan.command.c_str()),
                  nullptr};
  // The path is resolved after the bind mount, so this is the receiver's own shell. execve returns
  // only when it fails.
  execve("/bin/sh", argv, env.data());
  child_fail(STDERR_FILENO, "exec /bin/sh");
  _exit(127);
}

std::vector<std::string> child_environment(const rcvemu::detail::ReceiverState& state) {
  std::vector<std::string> env = {"PATH=/bin:/mnt/hd/ProgramFiles", "HOME=/", "TERM=dumb"};
  if (state.config.channelServiceUrl) env.push_back("http_proxy=" + *state.config.channelServiceUrl);
  return env;
}

bool prepare(const rcvemu::detail::ReceiverState& state, const char* command, ChildPlan& plan) {
  plan.command = command;
  plan.diskPath = state.diskRoot.string();
  plan.binPath = (state.workDir / "bin").string();
  std::error_code error;
  if (!std::filesystem::is_directory(plan.diskPath, error) || !std::filesystem::is_directory(plan.binPath, error))
    return false;
  plan.needUserNamespace = geteuid() != 0;
  // Maps one id, root inside to the current user outside: user 1000 gives "0 1000 1".
  plan.uidMap = "0 " + std::to_string(geteuid()) + " 1";
  plan.gidMap = "0 " + std::to_string(getegid()) + " 1";
  plan.environment = child_environment(state);
  return true;
}

// Reads until every copy of the pipe's write end is closed, so a background process that keeps the
// output open holds this up too.
void collect_output(int in) {
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(in, buffer, sizeof buffer);
    if (count > 0) {
      rcvemu::detail::append_console(std::string_view(buffer, static_cast<std::size_t>(count)));
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
}

// Returns the raw wait status, not the exit code, as system() does; -1 when waiting fails.
int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

// The file a command names after " -O " (wget's output), on the host disk; empty when none.
std::filesystem::path download_target(const rcvemu::detail::ReceiverState& state, const std::string& command) {
  const std::size_t option = command.find(" -O ");
  if (option == std::string::npos) return {};
  const std::size_t begin = option + 4;
  // The path ends at a space or a shell separator: "wget -O /mnt/hd/a.txt;sync" yields
  // "/mnt/hd/a.txt", which becomes a.txt below diskRoot. With no separator the count is huge and
  // substr stops at the end of the text.
  const std::string path = command.substr(begin, command.find_first_of(" ;&|", begin) - begin);
  const std::string mount = "/mnt/hd/";
  if (path.compare(0, mount.size(), mount) != 0 || path.find("..") != std::string::npos) return {};
  return state.diskRoot / path.substr(mount.size());
}

void truncate_download(const rcvemu::detail::ReceiverState& state, const std::string& command) {
  const auto target = download_target(state, command);
  std::error_code error;
  const auto size = target.empty() ? 0 : std::filesystem::file_size(target, error);
  if (target.empty() || error) {
    rcvemu::detail::append_console("rcvemu: no downloaded file to truncate\n");
    return;
  }
  // Halves are rounded down: 1001 bytes become 500.
  std::filesystem::resize_file(target, size / 2, error);
  rcvemu::detail::append_console("rcvemu: download truncated to " + std::to_string(size / 2) + " bytes as scheduled\n");
}

// Puts the code where a wait status holds it: exit_status(4) is 1024, from which WEXITSTATUS gives
// 4.
constexpr int exit_status(int code) { return code << 8; }

// A scheduled fault that replaces the run: its status, or -1 when the command is to run.
int replaced_run(rcvemu::detail::ReceiverState& state, bool faultNow) {
  // A truncation needs the file first, so the command runs and receiver_system cuts the download
  // afterwards.
  if (!faultNow || state.shellFault == ShellFault::truncate_download) return -1;
  if (state.shellFault == ShellFault::time_out) {
    // Ten seconds of virtual time, at 100 ticks a second.
    state.tick += 1000;
    rcvemu::detail::append_console("rcvemu: shell command timed out as scheduled\n");
    return exit_status(4);
  }
  rcvemu::detail::append_console("rcvemu: shell command failed as scheduled\n");
  return exit_status(8);
}

int run_command(rcvemu::detail::ReceiverState& state, const char* command) {
  ChildPlan plan;
  int pipeFds[2];
  if (!prepare(state, command, plan) || pipe2(pipeFds, O_CLOEXEC) != 0) {
    rcvemu::detail::append_console("rcvemu: system(): cannot open the disk or the receiver's /bin\n");
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) run_child(plan, pipeFds[1]);
  // The parent's copy must be closed before reading, or collect_output would never see the end of
  // the output.
  close(pipeFds[1]);
  if (child < 0) {
    close(pipeFds[0]);
    rcvemu::detail::append_console("rcvemu: system(): fork failed\n");
    return -1;
  }
  // The output is drained before the wait, since a child blocked on a full pipe would never exit.
  collect_output(pipeFds[0]);
  close(pipeFds[0]);
  return wait_for(child);
}

int receiver_system(rcvemu::detail::ReceiverState& state, const char* command) {
  rcvemu::detail::append_console(std::string("$ ") + command + "\n");
  rcvemu::detail::note_disk_change();
  // Counts down once per command, and 0 means nothing is scheduled: a value of 3 strikes the third
  // command from now.
  const bool faultNow = state.shellFaultIn != 0 && --state.shellFaultIn == 0;
  const int replaced = replaced_run(state, faultNow);
  if (replaced >= 0) return replaced;
  const int status = run_command(state, command);
  if (faultNow) truncate_download(state, command);
  return status;
}

}  // namespace

// Takes the place of the C library's system() for the whole process. With no active receiver, the
// call is passed on to the next definition, found through RTLD_NEXT.
extern "C" int system(const char* command) {
  auto* state = active();
  if (state == nullptr) {
    using SystemFunction = int (*)(const char*);
    static const auto real = reinterpret_cast<SystemFunction>(dlsym(RTLD_NEXT, "system"));
    return real != nullptr ? real(command) : -1;
  }
  if (command == nullptr) return 1;  // a shell is available
  return receiver_system(*state, command);
}
