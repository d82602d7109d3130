#ifndef RCVEMU_FIRMWARE_CAPACITIES_JSON_H
#define RCVEMU_FIRMWARE_CAPACITIES_JSON_H

// The block capacities of the emulated model in a receiver image: an optional object
// "capacities": {"tvServices": 100, "radioServices": ..., "satellites": ..., "transponders": ...}
// whose fields replace the family's defaults, so a test can give the plug-in a firmware with
// smaller (or larger) blocks than the receivers it was written for.

#include <string>

#include <nlohmann/json.hpp>

#include "blocks.h"

namespace rcvemu::firmware::detail {

// The family's defaults changed by the image's "capacities" (null: the defaults). False with a
// message such as "capacities.tvServices: 0 is out of range 1..65535".
bool load_capacities(const nlohmann::json& object, Family family, FamilyCapacity& capacity, std::string& error);
// The loaded receiver's capacities as the image writes them: only the fields that differ from the
// family's defaults, null when none does.
nlohmann::json dump_capacities();

}  // namespace rcvemu::firmware::detail

#endif
