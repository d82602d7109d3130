// The receiver's own /bin: a copy of busybox with links for its applets. tar and wget are left out
// on purpose: the plug-in links tar itself, and wget is the real one on the disk.

#include "receiver_bin.h"

#include "receiver.h"

#include <system_error>

namespace rcvemu {

namespace {
constexpr const char* kApplets[] = {
    "sh",     "ash",   "chmod", "ln",    "rm",     "ls",    "cat",  "mkdir", "mv",      "cp",    "echo",
    "test",   "[",     "touch", "sleep", "true",   "false", "pwd",  "grep",  "sed",     "head",  "tail",
    "wc",     "sort",  "find",  "xargs", "printf", "env",   "expr", "rmdir", "readlink", "gzip", "gunzip",
    "zcat",   "uname", "date",  "basename", "dirname", "tr",  "cut",  "stat", "id"};
}  // namespace

std::filesystem::path host_busybox_path() {
  for (const char* candidate : {"/usr/bin/busybox", "/bin/busybox", "/usr/sbin/busybox"}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

std::string make_receiver_bin(const std::filesystem::path& folder) {
  const auto busybox = host_busybox_path();
  if (busybox.empty()) return "no busybox on this machine (apt-get install busybox)";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error)
    std::filesystem::copy_file(busybox, folder / "busybox", std::filesystem::copy_options::overwrite_existing, error);
  if (error) return "cannot prepare the receiver's /bin in " + folder.string() + ": " + error.message();
  for (const char* applet : kApplets) {
    const auto link = folder / applet;
    std::filesystem::remove(link, error);
    std::filesystem::create_symlink("busybox", link, error);
    if (error) return "cannot link " + link.string() + ": " + error.message();
  }
  return {};
}

}  // namespace rcvemu
