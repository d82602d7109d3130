#ifndef IMPORTER_RECEIVER_IMAGE_H
#define IMPORTER_RECEIVER_IMAGE_H

// A channel list as a receiver image. Only transponders of the receiver's delivery are kept. On a
// satellite receiver each orbital position becomes a satellite, east to west; terrestrial and
// cable receivers get their single entry. Transponders keep the file's order within a satellite,
// identA is the transport stream ID and identB the original network ID. Services keep the file's
// order, TV and radio apart; an empty name becomes "SID " and the service ID, a name longer than
// the firmware's pool keeps (63 characters) is cut. Every service is on both tuners. The list's
// left-out record gains the services of another delivery and the counts of changed and cut names.

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "channel_list.h"

namespace importer {

struct ImageOptions {
  Delivery delivery = Delivery::satellite;
  uint16_t model = 0;
  std::map<uint32_t, std::string> satelliteNames;  // by position, from satellites.xml
};

// "satellite", "terrestrial", "cable": the image's family.
const char* delivery_name(Delivery delivery);
// The positions of the list's transponders of that delivery, east to west: the order of a receiver
// image's satellites, so that a position's index there is its satellite index.
std::vector<uint32_t> satellite_positions(const ChannelList& list, Delivery delivery);

nlohmann::json build_image(ChannelList& list, const ImageOptions& options);

}  // namespace importer

#endif
