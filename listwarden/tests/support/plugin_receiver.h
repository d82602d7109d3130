#ifndef LISTWARDEN_TESTS_SUPPORT_PLUGIN_RECEIVER_H
#define LISTWARDEN_TESTS_SUPPORT_PLUGIN_RECEIVER_H

// An emulated receiver with the plug-in linked in, for plug-in tests.
//
//   listwarden::testing::PluginReceiver box({.settings = "Mode=0\r\nLast=40\r\n", .image = small_image()});
//   ASSERT_TRUE(box.start()) << box.problem() << box.console();  // __RCV_Init_, then RCV_Main
//   box.run_ticks(3100);               // idle events at the configured pace
//   box.receiver().set_state(0, 31);
//   EXPECT_EQ(box.press(KEY_OK), 0u);  // 0 = consumed
//   EXPECT_THAT(box.log(), HasSubstr("Bootreason: User"));
//
// The disk is a fresh temporary folder, removed when the object goes. When it goes, the plug-in's
// state is put back to a fresh load, the emulated firmware forgets its channel tables and a
// replaced system-ID function is given back, so the next receiver of the process starts clean.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "receiver.h"
#include "support/function_override.h"

namespace listwarden::testing {

// A channel service address where nothing listens: every download fails at once.
inline constexpr const char* kNoChannelService = "http://127.0.0.1:9";

enum class DiskLayout {
  standard,  // rcvemu's default disk: ProgramFiles with wget, busybox, FirmwareQMX.dat, the program folder
  bare       // only ProgramFiles/Settings/Listwarden/Import (and its Logs folder when logs is set)
};

// How the receiver is made; designated initialisers name what a test changes.
struct PluginDisk {
  DiskLayout layout = DiskLayout::standard;
  bool logs = true;          // ProgramFiles/Settings/Listwarden/Logs: the plug-in's log is on
  bool wget = true;          // copies of the host's tools in ProgramFiles (standard layout)
  bool busybox = true;
  bool firmwareFile = true;  // FirmwareQMX.dat (the generated one unless firmwareFileSource is set)
  std::filesystem::path firmwareFileSource;
  std::optional<std::string> settings;  // content of ProgramFiles/Settings/Listwarden/Listwarden.ini
  // Where the shell's HTTP requests go (the test's channel service), e.g. http://127.0.0.1:9001.
  std::optional<std::string> channelServiceUrl;
  // Channel tables loaded into the emulated firmware when the receiver is made, so that the
  // start-up's tuner check already sees them.
  std::optional<nlohmann::json> image;
  // Reads FirmwareQMX.dat when the receiver is made (no start needed), and checks that the plug-in
  // took the system type of the image's model: its family, or 0 when the file does not list it.
  bool loadFirmwareFile = false;
  bool modelListed = true;
  // After the start any dialog it left open is closed and any exit request and tuner check due
  // are dropped, so a test begins from an idle plug-in and sets the counters it needs.
  bool settle = false;
  // What RCV_GetSystemId gives instead of the loaded model's ID (see set_system_id).
  std::optional<dword> systemId;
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

  // Whether the disk, the image and the firmware file came out as asked; else problem() says why.
  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  // Starts the linked plug-in. False when ok() is false or the plug-in did not register (see
  // console()).
  bool start();
  void run_ticks(uint32_t n) { receiver_->run_ticks(n); }
  dword press(dword key) { return receiver_->press(key); }
  // The system ID RCV_GetSystemId gives from now on; only with the systemId option.
  void set_system_id(dword id);

  rcvemu::Receiver& receiver() { return *receiver_; }
  const std::string& console() const { return receiver_->console(); }

  // The host folder that is the receiver's disk root.
  const std::filesystem::path& disk() const { return disk_; }
  // A path on the disk as a host path. It is named from the disk root ("ProgramFiles/..."), as
  // the receiver names it ("/ProgramFiles/..."), or is already a host path below the disk root
  // (from on_disk or program); read, write and exists take the same.
  std::filesystem::path on_disk(const std::filesystem::path& path) const;
  // A path below the plug-in's folder ProgramFiles/Settings/Listwarden, as a host path.
  std::filesystem::path program(const std::string& relative = "") const;
  // A file of the disk as bytes; empty when it does not exist.
  std::string read(const std::filesystem::path& path) const;
  // Writes a file of the disk, making its folders.
  void write(const std::filesystem::path& path, std::string_view content) const;
  bool exists(const std::filesystem::path& path) const;
  // Listwarden.log as bytes; empty when it does not exist.
  std::string log() const;
  bool log_exists() const;

 private:
  std::string prepare(const PluginDisk& options);
  std::string load_firmware(const PluginDisk& options);

  std::filesystem::path disk_;
  std::string problem_;
  bool settle_ = false;
  std::unique_ptr<rcvemu::Receiver> receiver_;
  // Destroyed after the destructor's body: the emulator's function comes back after the reset.
  std::optional<FunctionOverride<dword (*)(void)>> systemId_;
};

}  // namespace listwarden::testing

#endif
