#ifndef LISTWARDEN_TESTS_CHANNELTABLES_TEST_FIXTURE_H
#define LISTWARDEN_TESTS_CHANNELTABLES_TEST_FIXTURE_H

// Small receiver images for the channel-table tests. A test runs them on a receiver that reads
// the firmware information file without a start, so that the system type is the image's:
//
//   PluginReceiver rcv({.image = SatelliteImage(...), .loadFirmwareFile = true});
//   ASSERT_TRUE(rcv.ok()) << rcv.problem();

#include <string>

#include <nlohmann/json.hpp>

#include "platform/firmware_info.h"
#include "support/plugin_receiver.h"
#include "support/receiver_models.h"

namespace tables_test {

using listwarden::testing::kCableModel;
using listwarden::testing::kSatelliteModel;
using listwarden::testing::kTerrestrialModel;
using listwarden::testing::kUnknownModel;
using listwarden::testing::PluginReceiver;
using nlohmann::json;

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

}  // namespace tables_test

#endif
