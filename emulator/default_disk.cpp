// A receiver disk to start from: ProgramFiles with copies (never links) of the host's wget and
// busybox, the firmware information file, and optionally the plug-in's Logs folder.

#include <system_error>

#include "receiver.h"
#include "receiver_bin.h"

namespace rcvemu {

namespace {

namespace fs = std::filesystem;

// Returns an empty string on success and otherwise the message to show. An older copy is
// overwritten, and a source that is a link is followed, so the disk receives the real file.
std::string copy_tool(const fs::path& from, const fs::path& to) {
  std::error_code error;
  if (from.empty() || !fs::is_regular_file(from, error)) return "no " + to.filename().string() + " on this machine";
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  return error ? "cannot copy " + from.string() + " to " + to.string() + ": " + error.message() : std::string();
}

// A source named in the options wins over the one from the build folder.
fs::path firmware_file_source(const DiskOptions& options) {
  if (!options.firmwareFileSource.empty()) return options.firmwareFileSource;
  return fs::path(RCVEMU_BINARY_DIR) / "receivers" / "FirmwareQMX.dat";
}

// A missing source is not an error: the disk is still usable, so the caller gets a line in notes,
// if it passed any, and an empty result. A copy that fails is an error.
std::string copy_firmware_file(const DiskOptions& options, const fs::path& programFiles, std::string* notes) {
  const fs::path source = firmware_file_source(options);
  std::error_code error;
  if (!fs::is_regular_file(source, error)) {
    if (notes != nullptr) *notes += "rcvemu: no " + source.string() + " yet; the disk has no FirmwareQMX.dat\n";
    return {};
  }
  fs::copy_file(source, programFiles / "FirmwareQMX.dat", fs::copy_options::overwrite_existing, error);
  return error ? "cannot copy " + source.string() + ": " + error.message() : std::string();
}

}  // namespace

// Can be run on an existing disk, since folders already there are accepted and the copied files
// replaced. Each step runs only while problem is empty, so the first failure is the one returned,
// and what earlier steps made stays on the disk.
std::string make_default_disk(const fs::path& dir, const DiskOptions& options, std::string* notes) {
  const fs::path programFiles = dir / "ProgramFiles";
  std::error_code error;
  fs::create_directories(programFiles, error);
  if (error) return "cannot create " + programFiles.string() + ": " + error.message();
  std::string problem;
  if (options.wget) problem = copy_tool("/usr/bin/wget", programFiles / "wget");
  if (problem.empty() && options.busybox) problem = copy_tool(host_busybox_path(), programFiles / "busybox");
  if (problem.empty() && options.logs) {
    // Creates the parent folders as well, so Settings and Listwarden need not exist.
    fs::create_directories(programFiles / "Settings" / "Listwarden" / "Logs", error);
    if (error) problem = "cannot create the Logs folder: " + error.message();
  }
  if (problem.empty() && options.firmwareFile) problem = copy_firmware_file(options, programFiles, notes);
  return problem;
}

}  // namespace rcvemu
