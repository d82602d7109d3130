#ifndef LISTWARDEN_TESTS_UPDATE_TEST_RECEIVER_H
#define LISTWARDEN_TESTS_UPDATE_TEST_RECEIVER_H

// An emulated receiver for the update engine's tests whose shell sends its HTTP requests to a
// given peer (the test's channel service). After the start-up any dialog it left open is closed and
// any exit request dropped, so a test begins from an idle plug-in and sets the counters it needs.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/entry.h"
#include "core/plugin_state.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "firmware/firmware.h"
#include "receiver.h"

namespace listwarden::testing {

class UpdateReceiver {
 public:
  explicit UpdateReceiver(const std::string& serviceUrl) {
    std::string pattern = (std::filesystem::temp_directory_path() / "listwarden-update-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    disk_ = pattern;
    rcvemu::DiskOptions layout;
    layout.logs = true;
    problem_ = rcvemu::make_default_disk(disk_, layout);
    rcvemu::ReceiverConfig config;
    config.disk = disk_;
    config.channelServiceUrl = serviceUrl;
    receiver_ = std::make_unique<rcvemu::Receiver>(config);
  }
  ~UpdateReceiver() {
    rcvemu::firmware::reset();
    receiver_.reset();
    ListwardenResetState();  // the plug-in goes with its receiver: nothing it kept of it may reach the next
    std::error_code error;
    if (!disk_.empty()) std::filesystem::remove_all(disk_, error);
  }
  UpdateReceiver(const UpdateReceiver&) = delete;
  UpdateReceiver& operator=(const UpdateReceiver&) = delete;

  // The receiver's channel tables, before the start so the start-up's tuner check sees them.
  bool load(const nlohmann::json& image) {
    std::string error;
    if (!rcvemu::firmware::load_image_json(image, error)) problem_ = "image not loaded: " + error;
    return error.empty();
  }
  // The settings file, before the start.
  void settings(const std::string& content) const { write(program("Listwarden.ini"), content); }

  bool start() {
    if (disk_.empty() || !problem_.empty() || !receiver_->start_linked(&__RCV_Init_)) return false;
    if (dialogisActive != -1) HideDialogWindow();
    exitTick = 0;
    channelchecktick = 0;
    return true;
  }
  const std::string& problem() const { return problem_; }
  rcvemu::Receiver& receiver() { return *receiver_; }

  std::filesystem::path program(const std::string& relative = "") const {
    return disk_ / "ProgramFiles/Settings/Listwarden" / relative;
  }
  std::string read(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const std::filesystem::path& file, const std::string& content) const {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  std::string log() const { return read(program("Logs/Listwarden.log")); }
  const std::filesystem::path& disk() const { return disk_; }

 private:
  std::filesystem::path disk_;
  std::string problem_ = "no temporary disk";
  std::unique_ptr<rcvemu::Receiver> receiver_;
};

}  // namespace listwarden::testing

#endif
