// Names of the receiver families.

#include "family_names.h"

namespace rcvemu::firmware {

const char* family_name(Family family) {
  switch (family) {
    case Family::satellite: return "satellite";
    case Family::terrestrial: return "terrestrial";
    case Family::cable: return "cable";
  }
  return "?";
}

std::optional<Family> family_from_name(std::string_view name) {
  for (Family f : {Family::satellite, Family::terrestrial, Family::cable})
    if (name == family_name(f)) return f;
  return std::nullopt;
}

}  // namespace rcvemu::firmware
