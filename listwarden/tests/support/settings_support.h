#ifndef LISTWARDEN_TESTS_SUPPORT_SETTINGS_SUPPORT_H
#define LISTWARDEN_TESTS_SUPPORT_SETTINGS_SUPPORT_H

// What the settings, firmware-file and start-up tests share: a builder for FirmwareQMX.dat images,
// the system ID their receiver reports and the settings file's place. Their receiver is a
// PluginReceiver on a bare disk that is not started:
//
//   PluginReceiver disk{{.layout = DiskLayout::bare, .systemId = kTestSystemId}};

#include <cstdint>
#include <string>

#include "hostlib/firmware_dat.h"
#include "support/plugin_receiver.h"

namespace settings_test {

// FirmwareQMX.dat images, well-formed or damaged as a test asks.
using Model = hostlib::FirmwareDatModel;
struct FirmwareFile : hostlib::FirmwareDat {
  std::string bytes() const { return hostlib::firmware_dat_bytes(*this); }
};

// The model tests use unless they say otherwise.
inline constexpr uint16_t kTestSystemId = 0x1234;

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
