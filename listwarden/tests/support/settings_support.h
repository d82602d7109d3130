#ifndef LISTWARDEN_TESTS_SUPPORT_SETTINGS_SUPPORT_H
#define LISTWARDEN_TESTS_SUPPORT_SETTINGS_SUPPORT_H

// An emulated receiver on a scratch disk for the settings, firmware-file and start-up tests, and a
// builder for FirmwareQMX.dat images.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/plugin_state.h"
#include "hostlib/firmware_dat.h"
#include "receiver.h"

namespace settings_test {

namespace fs = std::filesystem;

// FirmwareQMX.dat images, well-formed or damaged as a test asks.
using Model = hostlib::FirmwareDatModel;
struct FirmwareFile : hostlib::FirmwareDat {
  std::string bytes() const { return hostlib::firmware_dat_bytes(*this); }
};

// The model tests use unless they say otherwise.
inline constexpr uint16_t kTestSystemId = 0x1234;

inline dword test_system_id_value = kTestSystemId;
inline dword test_system_id() { return test_system_id_value; }

// A scratch disk with ProgramFiles/Settings/Listwarden/Import and a receiver running on it; the
// receiver's system ID is test_system_id_value. The log is switched on when logs is true.
class EmulatedDisk {
 public:
  explicit EmulatedDisk(bool logs = true) {
    std::string pattern = (fs::temp_directory_path() / "listwarden-settings-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    fs::create_directories(root_ / "ProgramFiles/Settings/Listwarden/Import");
    if (logs) fs::create_directories(root_ / "ProgramFiles/Settings/Listwarden/Logs");
    writelogfile = logs ? 1 : 0;
    realSystemId_ = RCV_GetSystemId;
    RCV_GetSystemId = &test_system_id;
    rcvemu::ReceiverConfig config;
    config.disk = root_;
    receiver_ = std::make_unique<rcvemu::Receiver>(config);
  }
  ~EmulatedDisk() {
    receiver_.reset();
    ListwardenResetState();  // the plug-in goes with its receiver: nothing it kept of it may reach the next
    RCV_GetSystemId = realSystemId_;
    std::error_code error;
    fs::remove_all(root_, error);
  }
  EmulatedDisk(const EmulatedDisk&) = delete;
  EmulatedDisk& operator=(const EmulatedDisk&) = delete;

  rcvemu::Receiver& receiver() { return *receiver_; }
  fs::path host(const std::string& platformPath) const { return root_ / platformPath.substr(1); }

  void write(const std::string& platformPath, const std::string& content) const {
    fs::create_directories(host(platformPath).parent_path());
    std::ofstream(host(platformPath), std::ios::binary) << content;
  }
  std::string read(const std::string& platformPath) const {
    std::ifstream in(host(platformPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& platformPath) const {
    std::error_code error;
    return fs::exists(host(platformPath), error);
  }
  std::string log() const { return read("/ProgramFiles/Settings/Listwarden/Logs/Listwarden.log"); }

 private:
  fs::path root_;
  std::unique_ptr<rcvemu::Receiver> receiver_;
  dword (*realSystemId_)(void) = nullptr;  // the emulator's, given back when the disk goes
};

inline constexpr const char* kProgramFolder = "/ProgramFiles/Settings/Listwarden";
inline constexpr const char* kSettingsFile = "/ProgramFiles/Settings/Listwarden/Listwarden.ini";

// Occurrences of text in haystack.
inline int count_of(const std::string& haystack, const std::string& text) {
  int count = 0;
  for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + 1)) ++count;
  return count;
}

}  // namespace settings_test

#endif
