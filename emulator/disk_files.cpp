// The platform's disk calls: folders, files and entry counts on the receiver's disk.

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "receiver_state.h"

namespace {

namespace fs = std::filesystem;
using rcvemu::detail::active;
using rcvemu::detail::resolve_disk_path;

// The value every successful folder change gives; a failed one gives kChangeDirFailed.
constexpr dword kChangeDirOk = 0;
constexpr dword kChangeDirFailed = 0xFFFFFFFFu;

// For calls that need the host path alone; just the folder change also uses the platform path.
bool resolve(const char* name, fs::path& host) {
  std::string platform;
  return resolve_disk_path(name, host, platform);
}

dword emu_change_dir(const char* path) {
  fs::path host;
  std::string platform;
  std::error_code error;
  // The schedule is asked before the path is checked, so a change to a folder that does not exist
  // also counts towards the failing call.
  if (rcvemu::detail::scheduled_failure(rcvemu::FaultCall::change_dir)) return kChangeDirFailed;
  if (!resolve_disk_path(path, host, platform) || !fs::is_directory(host, error)) return kChangeDirFailed;
  // Reached after both checks, so a failed change leaves the current folder as it was.
  rcvemu::detail::set_current_folder(platform);
  return kChangeDirOk;
}

int emu_exist(const char* name) {
  fs::path host;
  std::error_code error;
  // The status is that of the entry itself, not of a link's target, so a link whose target is gone
  // still exists here and blocks creation below.
  return resolve(name, host) && fs::symlink_status(host, error).type() != fs::file_type::not_found ? 1 : 0;
}

// An existing entry is left as it is (and reported as a failure), so nothing is ever truncated.
int emu_create(const char* name, byte attr) {
  fs::path host;
  std::error_code error;
  if (!resolve(name, host) || fs::symlink_status(host, error).type() != fs::file_type::not_found) return 0;
  // Noted before the change is made: a power loss scheduled for this change ends the process with
  // the entry not yet created.
  rcvemu::detail::note_disk_change();
  // Makes one level only; the parent folder must exist.
  if (attr == RCV_ATTR_FOLDER) return fs::create_directory(host, error) ? 1 : 0;
  std::FILE* file = rcvemu::detail::real_fopen(host.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fclose(file);
  return 1;
}

// Files and empty folders only.
int emu_delete(const char* name) {
  fs::path host;
  std::error_code error;
  if (!resolve(name, host)) return 0;
  // Counts as a disk change even if there turns out to be nothing to delete.
  rcvemu::detail::note_disk_change();
  return fs::remove(host, error) ? 1 : 0;
}

RcvFile* emu_fopen(const char* name) {
  auto* state = active();
  fs::path host;
  std::error_code error;
  if (state == nullptr || !resolve(name, host) || !fs::is_regular_file(host, error)) return nullptr;
  // Asked after the checks above, so attempts to open a missing file do not use up the countdown,
  // unlike in emu_change_dir.
  if (rcvemu::detail::scheduled_failure(rcvemu::FaultCall::file_open)) return nullptr;
  // This mode needs an existing file, keeps its contents and allows both reading and writing from
  // the start.
  std::FILE* file = rcvemu::detail::real_fopen(host.c_str(), "r+b");
  if (file == nullptr) return nullptr;
  auto* handle = new RcvFile{file};
  // Registering the handle is what makes the other calls accept it and lets close_open_files find
  // it later.
  state->openFiles.insert(handle);
  return handle;
}

// Looks the pointer up without following it, so a null, closed or foreign handle is turned away
// before its fields are read.
bool known(RcvFile* handle) {
  auto* state = active();
  return state != nullptr && handle != nullptr && state->openFiles.count(handle) != 0;
}

dword emu_flen(RcvFile* handle) {
  if (!known(handle)) return 0;
  // Written bytes may still sit in the stream's buffer; without the flush the size from the file
  // system would miss them.
  std::fflush(handle->file);
  struct stat info {};
  return fstat(fileno(handle->file), &info) == 0 ? static_cast<dword>(info.st_size) : 0;
}

dword emu_fread(void* buffer, dword size, dword count, RcvFile* handle) {
  if (!known(handle) || buffer == nullptr) return 0;
  if (rcvemu::detail::scheduled_failure(rcvemu::FaultCall::file_read)) return 0;
  return static_cast<dword>(std::fread(buffer, size, count, handle->file));
}

// On a full disk the part that fits is stored; the result counts the whole items among it.
dword emu_fwrite(const void* buffer, dword size, dword count, RcvFile* handle) {
  if (!known(handle) || buffer == nullptr) return 0;
  rcvemu::detail::note_disk_change();
  if (rcvemu::detail::scheduled_failure(rcvemu::FaultCall::file_write)) return 0;
  // Multiplied in 64 bits: 65536 items of 65536 bytes would come out as 0 in 32.
  const uint64_t wanted = static_cast<uint64_t>(size) * count;
  // Asked after the scheduled failure, so a write that fails on schedule uses up no disk space.
  const uint64_t fits = rcvemu::detail::take_disk_space(wanted);
  if (fits == wanted) return static_cast<dword>(std::fwrite(buffer, size, count, handle->file));
  // Writes single bytes so that a partial item is stored too. With 1300 bytes left, 4 items of 512
  // store 1300 bytes and return 2.
  const std::size_t stored = std::fwrite(buffer, 1, static_cast<std::size_t>(fits), handle->file);
  return size == 0 ? 0 : static_cast<dword>(stored / size);
}

dword emu_fseek(RcvFile* handle, dword offset, dword whence) {
  // Here 0 means success and 1 failure, the reverse of most calls in this group.
  if (!known(handle) || whence > SEEK_END) return 1;
  return std::fseek(handle->file, static_cast<long>(offset), static_cast<int>(whence)) == 0 ? 0 : 1;
}

void emu_fclose(RcvFile* handle) {
  if (!known(handle)) return;
  // Noted before fclose, so a power loss at this point also loses the bytes still buffered in the
  // stream.
  rcvemu::detail::note_disk_change();
  std::fclose(handle->file);
  // Removed from the set before the delete, so that known never accepts a freed handle.
  active()->openFiles.erase(handle);
  delete handle;
}

bool has_extension(const std::string& name, const std::string& extension) {
  if (extension.empty() || extension == "*") return true;
  const std::string suffix = "." + extension;
  // The name must be longer than the suffix: "a.txt" matches "txt", but a file called just ".txt"
  // does not. Upper and lower case differ.
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Expects a zeroed entry, as emu_find_first passes it, because a folder's size is not set here. A
// name too long for the field is cut.
void fill_entry(RcvFolderEntry& entry, const fs::directory_entry& found) {
  std::error_code error;
  entry.attr = found.is_directory(error) ? RCV_ATTR_FOLDER : RCV_ATTR_FILE;
  if (entry.attr == RCV_ATTR_FILE) entry.size = static_cast<dword>(found.file_size(error));
  std::snprintf(entry.name, sizeof entry.name, "%s", found.path().filename().c_str());
}

// Counts the current folder's entries with the extension; the first by name goes into entry.
dword emu_find_first(RcvFolderEntry* entry, const char* extension) {
  auto* state = active();
  // Cleared before anything can fail, so the caller never reads an old entry after a result of 0.
  if (entry != nullptr) std::memset(entry, 0, sizeof *entry);
  fs::path host;
  if (state == nullptr || !resolve(state->currentDir.c_str(), host)) return 0;
  std::vector<fs::directory_entry> matches;
  std::error_code error;
  for (fs::directory_iterator it(host, error), end; !error && it != end; it.increment(error))
    if (has_extension(it->path().filename().string(), extension != nullptr ? extension : ""))
      matches.push_back(*it);
  // The file system lists entries in no fixed order; sorting makes the first one the same on every
  // run.
  std::sort(matches.begin(), matches.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  if (entry != nullptr && !matches.empty()) fill_entry(*entry, matches.front());
  return static_cast<dword>(matches.size());
}

}  // namespace

namespace rcvemu::detail {
// Closes what the plug-in left open. It does not pass through emu_fclose, so these closings are
// not counted as disk changes and cannot set off a power loss.
void close_open_files(ReceiverState& state) {
  for (RcvFile* handle : state.openFiles) {
    std::fclose(handle->file);
    delete handle;
  }
  state.openFiles.clear();
}
}  // namespace rcvemu::detail

extern "C" {
dword (*RCV_Hdd_ChangeDir)(const char* path) = &emu_change_dir;
int (*RCV_Hdd_Exist)(const char* name) = &emu_exist;
int (*RCV_Hdd_Create)(const char* name, byte attr) = &emu_create;
int (*RCV_Hdd_Delete)(const char* name) = &emu_delete;
RcvFile* (*RCV_Hdd_Fopen)(const char* name) = &emu_fopen;
dword (*RCV_Hdd_Flen)(RcvFile* file) = &emu_flen;
dword (*RCV_Hdd_Fread)(void* buffer, dword size, dword count, RcvFile* file) = &emu_fread;
dword (*RCV_Hdd_Fwrite)(const void* buffer, dword size, dword count, RcvFile* file) = &emu_fwrite;
dword (*RCV_Hdd_Fseek)(RcvFile* file, dword offset, dword whence) = &emu_fseek;
void (*RCV_Hdd_Fclose)(RcvFile* file) = &emu_fclose;
dword (*RCV_Hdd_FindFirst)(RcvFolderEntry* entry, const char* extension) = &emu_find_first;
}
