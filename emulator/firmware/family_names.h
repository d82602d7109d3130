#ifndef RCVEMU_FIRMWARE_FAMILY_NAMES_H
#define RCVEMU_FIRMWARE_FAMILY_NAMES_H

// The families' names in receiver images and model descriptions: "satellite", "terrestrial", "cable".

#include <optional>
#include <string_view>

#include "firmware.h"

namespace rcvemu::firmware {

const char* family_name(Family family);
std::optional<Family> family_from_name(std::string_view name);

}  // namespace rcvemu::firmware

#endif
