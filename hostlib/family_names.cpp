// Names of the receiver families.

#include "family_names.h"

namespace hostlib {
namespace {

struct FamilyName {
  std::uint32_t systemType;
  const char* name;
};

// Both lookups scan this one table, so the two directions cannot disagree.
constexpr FamilyName kFamilies[] = {
    {kSatelliteSystemType, "satellite"}, {kTerrestrialSystemType, "terrestrial"}, {kCableSystemType, "cable"}};

}  // namespace

const char* family_name(std::uint32_t systemType, const char* otherwise) {
  for (const FamilyName& f : kFamilies)
    if (f.systemType == systemType) return f.name;
  return otherwise;
}

// The match is exact and case-sensitive: "Satellite" or an empty text gives nothing.
std::optional<std::uint32_t> family_system_type(std::string_view name) {
  for (const FamilyName& f : kFamilies)
    if (name == f.name) return f.systemType;
  return std::nullopt;
}

}  // namespace hostlib
