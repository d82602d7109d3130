#ifndef LISTWARDEN_TESTS_CHANNELTABLES_TEST_FIXTURE_H
#define LISTWARDEN_TESTS_CHANNELTABLES_TEST_FIXTURE_H

// A receiver for the channel-table tests: the emulated firmware loaded from a small image built in
// the test, and the firmware information file read, so that the system type is the image's.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "firmware/firmware.h"
#include "platform/firmware_info.h"
#include "support/plugin_receiver.h"

namespace tables_test {

using nlohmann::json;

// Models of the emulated FirmwareQMX.dat, one per family; 999 is in no model record.
constexpr unsigned kSatelliteModel = 22010, kTerrestrialModel = 22020, kCableModel = 22030, kUnknownModel = 999;

inline json Transponder(unsigned identA, unsigned identB, unsigned frequency, const char* system = "DVB-S") {
  return {{"frequency", frequency}, {"symbolRate", 27500}, {"identA", identA}, {"identB", identB},
          {"polarisation", "H"},    {"system", system}};
}

inline json Service(unsigned serviceId, unsigned pmtPid, unsigned pcrPid, const std::string& name, unsigned tp = 0) {
  return {{"name", name}, {"serviceId", serviceId}, {"pmtPid", pmtPid}, {"pcrPid", pcrPid},
          {"satellite", 0}, {"transponder", tp},    {"tuners", 3}};
}

inline json Satellite(const std::string& name, unsigned position, const json& transponders) {
  return {{"name", name}, {"position", position}, {"transponders", transponders}};
}

// A satellite receiver with one satellite of two transponders and the given services.
inline json SatelliteImage(const json& tvServices, const json& radioServices = json::array()) {
  return {{"model", kSatelliteModel},
          {"family", "satellite"},
          {"satellites", {Satellite("Astra 19.2E", 192, {Transponder(1, 1, 11494), Transponder(2, 1, 11523)})}},
          {"tvServices", tvServices},
          {"radioServices", radioServices}};
}

class TablesReceiver {
 public:
  // Loads the image; a test that gets false has a broken fixture.
  bool boot(const json& image) {
    std::string error;
    if (!rcvemu::firmware::load_image_json(image, error)) {
      ADD_FAILURE() << "image not loaded: " << error;
      return false;
    }
    LoadFirmwareDat(nullptr, nullptr);
    // The plug-in keeps the system type of the first receiver of its process, so a test case
    // boots receivers of one family only.
    const dword expected = image.value("model", 0u) == kUnknownModel ? 0 : (dword)rcvemu::firmware::family();
    if (GetSystemType() != expected) {
      ADD_FAILURE() << "system type " << GetSystemType() << " kept from an earlier receiver; expected " << expected;
      return false;
    }
    return true;
  }
  ~TablesReceiver() { rcvemu::firmware::reset(); }
  listwarden::testing::PluginReceiver& box() { return box_; }

 private:
  listwarden::testing::PluginReceiver box_;
};

}  // namespace tables_test

#endif
