// Names of the receiver families.

#include "family_names.h"

#include "hostlib/family_names.h"

namespace rcvemu::firmware {

const char* family_name(Family family) { return hostlib::family_name(static_cast<uint32_t>(family)); }

// An unknown name gives nullopt; a known one is cast directly, because the enum's values are the
// system types.
std::optional<Family> family_from_name(std::string_view name) {
  const auto type = hostlib::family_system_type(name);
  if (!type) return std::nullopt;
  return static_cast<Family>(*type);
}

}  // namespace rcvemu::firmware
