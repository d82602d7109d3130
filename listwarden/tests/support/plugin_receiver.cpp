/*
 * Sets up a temporary disk, an emulated receiver on it and the linked plug-in, and takes them down
 * again. The constructor replaces the system ID, fills the disk, creates the receiver and then
 * loads the firmware tables; the first failure is kept in problem_ and makes start() refuse. The
 * plug-in's state and g_systemId are global to the process, so only one receiver may live at a
 * time, and the destructor resets that state for the next.
 */
#include "support/plugin_receiver.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/entry.h"
#include "core/log.h"
#include "core/plugin_state.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "firmware/firmware.h"
#include "platform/firmware_info.h"
#include "platform/rcv_api.h"

namespace listwarden::testing {

namespace {

namespace fs = std::filesystem;

const char kProgramFolder[] = "ProgramFiles/Settings/Listwarden";
const char kLogFile[] = "ProgramFiles/Settings/Listwarden/Logs/Listwarden.log";

// What the replaced RCV_GetSystemId gives; one receiver runs at a time.
dword g_systemId = 0;
// A plain function pointer carries no object, so the ID has to come from a global.
dword overridden_system_id() { return g_systemId; }

fs::path make_temporary_folder() {
  std::string pattern = (fs::temp_directory_path() / "listwarden-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so it needs a writable buffer. The empty path
  // returned on failure becomes a problem text in make_disk.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

rcvemu::ReceiverConfig config_for(const fs::path& disk, const PluginDisk& options) {
  rcvemu::ReceiverConfig config;
  config.disk = disk;
  config.boot = options.boot;
  config.channelServiceUrl = options.channelServiceUrl;
  config.idlePace = options.idlePace;
  config.start = options.start;
  config.openTerminals = options.openTerminals;
  return config;
}

std::string make_bare_disk(const fs::path& disk, bool logs) {
  std::error_code error;
  fs::create_directories(disk / kProgramFolder / "Import", error);
  if (!error && logs) fs::create_directories(disk / kProgramFolder / "Logs", error);
  return error ? "cannot make the program folder: " + error.message() : "";
}

std::string make_disk(const fs::path& disk, const PluginDisk& options) {
  // Must come first: joined to an empty path, the folders would be created under the working
  // directory.
  if (disk.empty()) return "cannot make a temporary disk folder";
  if (options.layout == DiskLayout::bare) return make_bare_disk(disk, options.logs);
  rcvemu::DiskOptions layout;
  layout.wget = options.wget;
  layout.busybox = options.busybox;
  layout.logs = options.logs;
  layout.firmwareFile = options.firmwareFile;
  layout.firmwareFileSource = options.firmwareFileSource;
  return rcvemu::make_default_disk(disk, layout);
}

}  // namespace

PluginReceiver::PluginReceiver(const PluginDisk& disk) : disk_(make_temporary_folder()), settle_(disk.settle) {
  if (disk.systemId) {
    g_systemId = *disk.systemId;
    systemId_.emplace(RCV_GetSystemId, &overridden_system_id);
  }
  problem_ = prepare(disk);
  // Created even when the disk failed, so that receiver() and console() have an object to refer to
  // while the test reports problem().
  receiver_ = std::make_unique<rcvemu::Receiver>(config_for(disk_, disk));
  if (problem_.empty()) problem_ = load_firmware(disk);
}

PluginReceiver::~PluginReceiver() {
  rcvemu::firmware::reset();
  // The receiver goes before its disk folder is removed. systemId_ is a member, so the replaced
  // function stays in place through this whole body.
  receiver_.reset();
  ListwardenResetState();  // the plug-in goes with its receiver: nothing it kept of it may reach the next
  std::error_code error;
  if (!disk_.empty()) fs::remove_all(disk_, error);
}

std::string PluginReceiver::prepare(const PluginDisk& options) {
  std::string problem = make_disk(disk_, options);
  if (!problem.empty()) return problem;
  if (options.settings) write(program("Listwarden.ini"), *options.settings);
  // A receiver that is not started keeps the log switch of the disk, as a start would set it.
  if (options.layout == DiskLayout::bare) writelogfile = options.logs ? 1 : 0;
  return "";
}

std::string PluginReceiver::load_firmware(const PluginDisk& options) {
  if (options.image) {
    std::string error;
    if (!rcvemu::firmware::load_image_json(*options.image, error)) return "image not loaded: " + error;
  }
  if (!options.loadFirmwareFile) return "";
  // Comes after the image, whose model decides the family that the system type is compared with
  // below.
  LoadFirmwareDat(nullptr, nullptr);
  const dword expected = options.modelListed ? (dword)rcvemu::firmware::family() : 0;
  if (GetSystemType() != expected)
    return "system type " + std::to_string(GetSystemType()) + " kept from an earlier receiver; expected " +
           std::to_string(expected);
  return "";
}

bool PluginReceiver::start() {
  // The problem test goes first, so the plug-in never runs on a half-made receiver.
  if (!problem_.empty() || !receiver_->start_linked(&__RCV_Init_)) return false;
  if (settle_) {
    // -1 means that no dialog is open, and then there is nothing to hide.
    if (dialogisActive != -1) HideDialogWindow();
    exitTick = 0;
    channelchecktick = 0;
  }
  return true;
}

void PluginReceiver::set_system_id(dword id) { g_systemId = id; }

fs::path PluginReceiver::on_disk(const fs::path& path) const {
  // Compares whole path components, so with the disk at /tmp/a the path /tmp/ab/x does not count
  // as below it.
  const auto [below, rest] = std::mismatch(disk_.begin(), disk_.end(), path.begin(), path.end());
  if (below == disk_.end()) return path;  // a host path below the disk root already
  // relative_path drops a leading slash; without that, joining "/ProgramFiles/x" would discard
  // disk_ and point at the host's own root.
  return disk_ / path.relative_path();
}

fs::path PluginReceiver::program(const std::string& relative) const { return disk_ / kProgramFolder / relative; }

std::string PluginReceiver::read(const fs::path& path) const {
  std::ifstream in(on_disk(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void PluginReceiver::write(const fs::path& path, std::string_view content) const {
  const fs::path file = on_disk(path);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

bool PluginReceiver::exists(const fs::path& path) const {
  std::error_code error;
  // With the error code, a path that cannot be examined gives false instead of an exception.
  return fs::exists(on_disk(path), error);
}

std::string PluginReceiver::log() const { return read(kLogFile); }

bool PluginReceiver::log_exists() const { return exists(kLogFile); }

}  // namespace listwarden::testing
