#ifndef RCVEMU_FIRMWARE_SATELLITE_JSON_H
#define RCVEMU_FIRMWARE_SATELLITE_JSON_H

// The satellites of a receiver image with their transponders, and the firmware's satellite and
// transponder blocks. Satellite receivers keep 84-byte records (transponder count, opaque2, a
// 16-byte name, two 16-byte setting groups, opaque52, position, opaque76) ending at the first
// record with count 0; terrestrial receivers one record (count, 16-byte name); cable receivers one
// record (count). The transponders lie in satellite order, packed, after a 32-bit record count.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "firmware.h"

namespace rcvemu::firmware::detail {

// Fills both blocks; tpCounts receives each satellite's number of transponders.
bool load_satellites(Family family, const nlohmann::json& satellites, std::vector<uint32_t>& tpCounts,
                     std::string& error);
nlohmann::json dump_satellites(Family family);
// Each satellite's transponder count as the satellite block holds it now.
std::vector<uint32_t> satellite_tp_counts(Family family);

}  // namespace rcvemu::firmware::detail

#endif
