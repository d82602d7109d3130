#ifndef LISTWARDEN_TESTS_SUPPORT_PLUGIN_RECEIVER_H
#define LISTWARDEN_TESTS_SUPPORT_PLUGIN_RECEIVER_H

// An emulated receiver with the plug-in linked in, for plug-in tests.
//
//   listwarden::testing::PluginReceiver box({.logs = true, .settings = "[Listwarden]\nLast=40\n"});
//   ASSERT_TRUE(box.start());          // __RCV_Init_, then RCV_Main
//   box.run_ticks(3100);               // idle events at the configured pace
//   box.receiver().set_state(0, 31);
//   EXPECT_EQ(box.press(KEY_OK), 0u);  // 0 = consumed
//   EXPECT_THAT(box.log(), HasSubstr("Bootreason: User"));
//
// Each test case runs in its own process, so the plug-in's globals start at their initial values.
// The disk is a fresh temporary folder, removed when the object goes.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "receiver.h"

namespace listwarden::testing {

struct PluginDisk {
  bool logs = true;          // ProgramFiles/Settings/Listwarden/Logs: the plug-in's log is on
  bool wget = true;          // copies of the host's tools in ProgramFiles
  bool busybox = true;
  bool firmwareFile = true;  // FirmwareQMX.dat (the generated one unless firmwareFileSource is set)
  std::filesystem::path firmwareFileSource;
  std::optional<std::string> settings;  // content of ProgramFiles/Settings/Listwarden/Listwarden.ini
  rcvemu::BootReason boot = rcvemu::BootReason::user;
  uint32_t idlePace = 1;
  rcvemu::DateTime start;    // wall clock when the run begins
  std::set<int> openTerminals = {0};  // which /dev/pts/N open
};

class PluginReceiver {
 public:
  explicit PluginReceiver(const PluginDisk& disk = {});
  ~PluginReceiver();
  PluginReceiver(const PluginReceiver&) = delete;
  PluginReceiver& operator=(const PluginReceiver&) = delete;

  // Starts the linked plug-in. False when the disk could not be made (see problem()) or the
  // plug-in did not register (see console()).
  bool start();
  const std::string& problem() const { return problem_; }
  void run_ticks(uint32_t n) { receiver_->run_ticks(n); }
  dword press(dword key) { return receiver_->press(key); }

  rcvemu::Receiver& receiver() { return *receiver_; }
  const std::string& console() const { return receiver_->console(); }

  // The host folder that is the receiver's disk root, and a path below it ("ProgramFiles/...").
  const std::filesystem::path& disk() const { return disk_; }
  std::filesystem::path on_disk(const std::string& relative) const { return disk_ / relative; }
  // A file of the disk as bytes; empty when it does not exist.
  std::string read(const std::string& relative) const;
  void write(const std::string& relative, const std::string& content) const;
  // Listwarden.log as bytes; empty when it does not exist.
  std::string log() const;
  bool log_exists() const;

 private:
  std::filesystem::path disk_;
  std::string problem_;
  std::unique_ptr<rcvemu::Receiver> receiver_;
};

}  // namespace listwarden::testing

#endif
