#ifndef IMPORTER_BOUQUETS_H
#define IMPORTER_BOUQUETS_H

// Enigma2's bouquets (userbouquet.NAME.tv and userbouquet.NAME.radio) as the receiver's favourite
// groups. A bouquet is "#NAME" and one "#SERVICE 1:0:TYPE:SID:TSID:ONID:NAMESPACE:0:0:0:" line an
// entry; the services are found in the lamedb the list was read from. The indexes bouquets.tv and
// bouquets.radio give the order (TV bouquets first); without either, every userbouquet.*.tv and
// then every userbouquet.*.radio of the folder in name order. Markers and sub-bouquets are passed
// over; an entry whose service the image lacks, a group name over 11 characters, entries beyond
// 100 and groups beyond 30 are left out or cut with a note.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "channel_list.h"

namespace importer {

// The image's "favourites": [{"name", "services": [{"tv": n} | {"radio": n}, ...]}, ...] for the
// image build_image makes of the list for that delivery. False with a message naming the folder
// or file when the folder or a bouquet cannot be read or holds no bouquet at all.
bool read_bouquets(const std::filesystem::path& folder, const ChannelList& list, Delivery delivery,
                   nlohmann::json& groups, std::vector<std::string>& notes, std::string& error);

}  // namespace importer

#endif
