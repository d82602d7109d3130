#ifndef RCVEMU_SCENARIO_CHANNEL_LIST_CHECK_H
#define RCVEMU_SCENARIO_CHANNEL_LIST_CHECK_H

// Checks a receiver image after a run against a scenario's "channelList" expectation:
//   "unchanged": true                        the image equals the one before the run
//   "tvCount": N, "radioCount": N            the number of services
//   "tv": [{"index": 5, "name": "...", "serviceId": .., "pmtPid": .., "pcrPid": .., "tuners": 3,
//           "frequency": 11582, "provider": "..."}]   fields of services, by index or (without
//                                            an index) of the first service with that name
//   "radio": [...]                           the same for radio services
//   "absent": ["name", ...]                  no TV or radio service has the name
//   "favourites": {"GROUP": ["name", ...]}   the group's services, by name, in order
//   "timers": ["name", ...]                  each timer's service, by name, in timer order
//   "satelliteTransponders": {"0": N}        transponder count of a satellite

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rcvemu::scenario {

struct Outcome {
  bool met = false;
  std::string what;    // the expectation in words
  std::string detail;  // what was found instead, when not met
};

std::vector<Outcome> check_channel_list(const nlohmann::json& expected, const nlohmann::json& before,
                                        const nlohmann::json& after);

// The name of the service a favourite or timer entry ({"tv": N} / {"radio": N}) refers to.
std::string referenced_name(const nlohmann::json& image, const nlohmann::json& ref);

}  // namespace rcvemu::scenario

#endif
