#pragma once
// What changed between two channel lists of the same satellites, receiver-independent: which
// services of the newer list are the older list's services with other tuning or keys, which are
// new, which of the older are gone, and which cannot be compared at all.
//
// A service of the newer list is paired with one of the older list
//   1. with the same type, position, transport stream (TSID, ONID) and service id on the same tuning,
//   2. else with the same type, position, transport stream and service id (its transponder retuned,
//      or switched between DVB-S and DVB-S2),
//   3. else with the same type, position, service id and name on another transport stream of that
//      position (an older service that no other pairing took),
// each older service at most once; unpaired newer services are new, unpaired older ones gone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channeltables/records.h"
#include "importer/channel_list.h"
#include "importer/receiver_image.h"  // delivery_name, satellite_positions

namespace channelservice {

// 5 satellite, 6 terrestrial, 7 cable: the system type a receiver of this delivery has.
std::uint32_t system_type_of(importer::Delivery delivery);
std::optional<importer::Delivery> delivery_from_name(const std::string& name);

// A list's transponder in the record's units (satellite index left 0).
TransponderRecord transponder_record(const importer::Transponder& transponder);

// Where a list's transponders sit in a receiver imported from it: its positions of the delivery
// become satellites east to west, and each satellite keeps its transponders in the list's order.
struct ListPlacement {
  std::vector<std::uint32_t> positions;  // satellite index -> position
  std::vector<int> satIndex;             // by transponder; -1 for another delivery
  std::vector<int> tpIndex;              // by transponder, within its satellite
  std::vector<int> tpCount;              // by satellite index
};
ListPlacement place_list(const importer::ChannelList& list, importer::Delivery delivery);

struct SkippedService {
  bool newer = false;  // of the newer list, else of the older
  std::string reason;  // "another family", "unknown position"
  std::string name;    // ISO 8859-1
  std::uint16_t serviceId = 0;
  std::uint32_t position = 0;
};

// Indices into the lists' services.
struct ServicePair {
  std::size_t older = 0, newer = 0;
};

struct ListComparison {
  std::vector<ServicePair> changed;  // paired, with other tuning, transport stream or keys; newer-list order
  std::vector<std::size_t> added;    // newer-list services without a pair, in its order
  std::vector<std::size_t> gone;     // older-list services without a pair
  std::size_t unchanged = 0;
  std::size_t outsidePositions = 0;  // services of both lists on positions not asked for
  std::vector<SkippedService> skipped;  // services that cannot be compared
};

struct CompareOptions {
  importer::Delivery delivery = importer::Delivery::satellite;
  std::vector<std::uint32_t> positions;  // empty: every position
};

ListComparison compare_lists(const importer::ChannelList& older, const importer::ChannelList& newer,
                             const CompareOptions& options);

}  // namespace channelservice
