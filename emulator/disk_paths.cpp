// Platform paths on the host folder that is the receiver's disk: every path stays inside it.

#include <cstring>
#include <vector>

#include "receiver_state.h"

namespace rcvemu::detail {

namespace {

// The caller sees an ordinary failure; the reason appears on the console.
void refuse(const char* name, const char* why) {
  append_console(std::string("rcvemu: refused disk path \"") + name + "\": " + why + "\n");
}

// Empty parts are dropped, so "/a//b/" gives a and b, and "/" gives no parts at all.
std::vector<std::string> split_components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (end > begin) parts.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

// Compares whole components, not text: /disk2 is not inside /disk, though its text begins the same
// way. The root counts as inside itself.
bool inside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
  auto r = root.begin();
  auto c = candidate.begin();
  for (; r != root.end(); ++r, ++c)
    if (c == candidate.end() || *r != *c) return false;
  return true;
}

}  // namespace

// Both outputs are already being filled while the path is checked, so they mean something only
// when the result is true. A relative name is joined to the current folder first.
bool resolve_disk_path(const char* name, std::filesystem::path& hostPath, std::string& platformPath) {
  auto* state = active();
  if (state == nullptr || name == nullptr) return false;
  const std::string full = name[0] == '/' ? std::string(name) : state->currentDir + "/" + name;
  platformPath.clear();
  hostPath = state->diskRoot;
  for (const auto& part : split_components(full)) {
    if (part == ".") continue;
    if (part == "..") {
      refuse(name, "\"..\" is not allowed");
      return false;
    }
    platformPath += "/" + part;
    hostPath /= part;
  }
  if (platformPath.empty()) platformPath = "/";
  // A symbolic link on the disk must not lead outside it.
  std::error_code error;
  // Follows links in the part of the path that exists and accepts a missing tail, so a file about
  // to be created can be checked as well. The result is compared with diskRoot as it stands, so
  // diskRoot must itself be free of links.
  const auto real = std::filesystem::weakly_canonical(hostPath, error);
  if (error || !inside(state->diskRoot, real)) {
    refuse(name, "it leads outside the disk");
    return false;
  }
  return true;
}

// Expects a platform path from resolve_disk_path: "/ProgramFiles" becomes "/mnt/hd/ProgramFiles",
// and only the root keeps a slash at its end.
void set_current_folder(const std::string& platformPath) {
  auto* state = active();
  if (state == nullptr) return;
  state->currentDir = platformPath;
  // The firmware shows the folder as a Linux path below the disk's mount point.
  const std::string mounted = platformPath == "/" ? "/mnt/hd/" : "/mnt/hd" + platformPath;
  std::snprintf(state->linuxPath, sizeof state->linuxPath, "%s", mounted.c_str());
  // The task entry leads to the folder record and that to linuxPath. Both are addresses inside the
  // state, so it must not move while the plug-in can read them.
  state->folderRecord[RCV_FOLDER_PATH_WORD] = reinterpret_cast<RcvTaskWord>(state->linuxPath);
  running_task_entry()[RCV_TASK_FOLDER_WORD] = reinterpret_cast<RcvTaskWord>(state->folderRecord);
}

}  // namespace rcvemu::detail
