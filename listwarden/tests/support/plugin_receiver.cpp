#include "support/plugin_receiver.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "core/entry.h"
#include "core/plugin_state.h"

namespace listwarden::testing {

namespace {

namespace fs = std::filesystem;

const char kLogFile[] = "ProgramFiles/Settings/Listwarden/Logs/Listwarden.log";

fs::path make_temporary_folder() {
  std::string pattern = (fs::temp_directory_path() / "listwarden-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

rcvemu::ReceiverConfig config_for(const fs::path& disk, const PluginDisk& options) {
  rcvemu::ReceiverConfig config;
  config.disk = disk;
  config.boot = options.boot;
  config.idlePace = options.idlePace;
  config.start = options.start;
  config.openTerminals = options.openTerminals;
  return config;
}

std::string prepare_disk(const fs::path& disk, const PluginDisk& options) {
  if (disk.empty()) return "cannot make a temporary disk folder";
  rcvemu::DiskOptions layout;
  layout.wget = options.wget;
  layout.busybox = options.busybox;
  layout.logs = options.logs;
  layout.firmwareFile = options.firmwareFile;
  layout.firmwareFileSource = options.firmwareFileSource;
  return rcvemu::make_default_disk(disk, layout);
}

}  // namespace

PluginReceiver::PluginReceiver(const PluginDisk& disk) : disk_(make_temporary_folder()) {
  problem_ = prepare_disk(disk_, disk);
  if (problem_.empty() && disk.settings) write("ProgramFiles/Settings/Listwarden/Listwarden.ini", *disk.settings);
  receiver_ = std::make_unique<rcvemu::Receiver>(config_for(disk_, disk));
}

PluginReceiver::~PluginReceiver() {
  receiver_.reset();
  ListwardenResetState();  // the plug-in goes with its receiver: nothing it kept of it may reach the next
  std::error_code error;
  if (!disk_.empty()) fs::remove_all(disk_, error);
}

bool PluginReceiver::start() {
  if (!problem_.empty()) return false;
  return receiver_->start_linked(&__RCV_Init_);
}

std::string PluginReceiver::read(const std::string& relative) const {
  std::ifstream in(on_disk(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void PluginReceiver::write(const std::string& relative, const std::string& content) const {
  const fs::path path = on_disk(relative);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string PluginReceiver::log() const { return read(kLogFile); }

bool PluginReceiver::log_exists() const {
  std::error_code error;
  return fs::exists(on_disk(kLogFile), error);
}

}  // namespace listwarden::testing
