#ifndef IMPORTER_CHANNEL_LIST_H
#define IMPORTER_CHANNEL_LIST_H

// A channel list as the importer reads it from a foreign file, before it becomes a receiver image.
// Text is already ISO 8859-1; frequencies are in the firmware's units (MHz on satellite, kHz on
// terrestrial and cable receivers), symbol rates in kS/s.

#include <cstdint>
#include <string>
#include <vector>

namespace importer {

enum class Delivery { satellite, terrestrial, cable };

struct Transponder {
  Delivery delivery = Delivery::satellite;
  uint32_t position = 0;  // tenths of a degree east; west as 3600 - tenths (0.8W = 3592)
  uint32_t frequency = 0;
  uint32_t symbolRate = 0;
  uint32_t polarisation = 0;  // 0 vertical, 1 horizontal
  uint32_t system = 0;        // 0 DVB-S, 1 DVB-S2
  uint32_t modulation = 0;
  uint16_t tsid = 0;
  uint16_t onid = 0;
};

struct Service {
  std::size_t transponder = 0;  // index into ChannelList::transponders
  uint16_t serviceId = 0;
  uint16_t pmtPid = 0;
  uint16_t pcrPid = 0;
  bool radio = false;
  bool scrambled = false;
  std::string name;
  std::string provider;
};

struct ChannelList {
  std::vector<Transponder> transponders;
  std::vector<Service> services;
  std::vector<std::string> notes;  // lines that could not be read, names that were changed, ...
};

// The key by which two entries are the same transponder: delivery, position, identifiers,
// frequency and polarisation.
bool same_transponder(const Transponder& a, const Transponder& b);

// Adds the transponder unless the list has it already; gives its index.
std::size_t add_transponder(ChannelList& list, const Transponder& transponder);
// Adds the service unless one with the same transponder and service ID is there (the first one
// counts); false for a duplicate.
bool add_service(ChannelList& list, Service service);

}  // namespace importer

#endif
