#ifndef HOSTLIB_FAMILY_NAMES_H
#define HOSTLIB_FAMILY_NAMES_H

// The receiver families by the firmware's system type (5, 6, 7) and by the names that receiver
// images, model descriptions and command lines use: "satellite", "terrestrial", "cable".

#include <cstdint>
#include <optional>
#include <string_view>

namespace hostlib {

inline constexpr std::uint32_t kSatelliteSystemType = 5, kTerrestrialSystemType = 6, kCableSystemType = 7;

// The family's name; otherwise for any other system type.
const char* family_name(std::uint32_t systemType, const char* otherwise = "?");
// The system type of a family's name; nothing for any other text.
std::optional<std::uint32_t> family_system_type(std::string_view name);

}  // namespace hostlib

#endif
