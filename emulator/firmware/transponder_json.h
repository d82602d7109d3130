#ifndef RCVEMU_FIRMWARE_TRANSPONDER_JSON_H
#define RCVEMU_FIRMWARE_TRANSPONDER_JSON_H

// A transponder of a receiver image and its firmware record in the family's layout (16 bytes on
// satellite and terrestrial receivers, 12 on cable ones). The satellite index (byte 0 on satellite
// and terrestrial receivers) is the satellite the transponder is listed under; a dump names it
// ("satIndex") only when the record says otherwise.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "firmware.h"

namespace rcvemu::firmware::detail {

bool load_transponder(Family family, const nlohmann::json& transponder, const std::string& path, uint32_t satIndex,
                      uint8_t* record, std::string& error);
nlohmann::json dump_transponder(Family family, const uint8_t* record, uint32_t satIndex);

}  // namespace rcvemu::firmware::detail

#endif
