#ifndef RCVEMU_FIRMWARE_SERVICE_JSON_H
#define RCVEMU_FIRMWARE_SERVICE_JSON_H

// A service of a receiver image and its 32-byte firmware record. Word 0 holds, from bit 0 up:
// satellite index (8 bits), opaque1 (8), transponder index (10), tuners (2), opaque16, opaque12,
// scrambled, opaque4 (1 bit each); then serviceId, pmtPid, pcrPid, opaque30, opaque32, opaque102
// (16 bits each), the name's pool offset (32), the provider index, opaque34 (16 each), opaque104
// (6 bytes) and opaque36 (16).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rcvemu::firmware::detail {

// Writes the service into the record, storing its name and provider in the firmware's tables.
// tpCounts gives the number of transponders of each satellite, which the service's indices must
// respect.
bool load_service(const nlohmann::json& service, const std::string& path, const std::vector<uint32_t>& tpCounts,
                  uint8_t* record, std::string& error);
nlohmann::json dump_service(const uint8_t* record);

}  // namespace rcvemu::firmware::detail

#endif
