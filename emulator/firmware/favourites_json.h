#ifndef RCVEMU_FIRMWARE_FAVOURITES_JSON_H
#define RCVEMU_FIRMWARE_FAVOURITES_JSON_H

// The favourite groups of a receiver image and the firmware's favourite block: 30 groups of 314
// bytes (name in bytes 0-11, 100 service numbers from 12, 100 service types from 212, the entry
// count at 312). An image lists the groups in use in slot order, {"name", "services": [{"tv": 4},
// ...]}, with "slot" when a group does not stand at its place in the list.

#include <string>

#include <nlohmann/json.hpp>

namespace rcvemu::firmware::detail {

bool load_favourites(const nlohmann::json& groups, std::string& error);
nlohmann::json dump_favourites();

}  // namespace rcvemu::firmware::detail

#endif
