/*
 * Turns the optional "capacities" object of an image into block sizes and back. One table of field
 * names and member pointers drives both directions, so a field added there is loaded and dumped
 * alike. Loading starts from the family's defaults and overwrites the fields present; dumping
 * compares the mapped blocks' capacities with the same defaults and writes only the differences.
 * {"tvServices": 100} thus leaves the other three fields at their defaults and comes back
 * unchanged.
 */
#include "capacities_json.h"

#include "json_fields.h"

namespace rcvemu::firmware::detail {
namespace {

// Service and transponder counts are 16-bit in the firmware; a satellite is numbered by one byte.
constexpr uint32_t kMaxRecords = 0xFFFF;
constexpr uint32_t kMaxSatellites = 255;

struct CapacityField {
  const char* key;
  uint32_t FamilyCapacity::*member;
  uint32_t max;
};

constexpr CapacityField kFields[] = {
    {"tvServices", &FamilyCapacity::tvServices, kMaxRecords},
    {"radioServices", &FamilyCapacity::radioServices, kMaxRecords},
    {"satellites", &FamilyCapacity::satellites, kMaxSatellites},
    {"transponders", &FamilyCapacity::transponders, kMaxRecords},
};

}  // namespace

bool load_capacities(const nlohmann::json& object, Family family, FamilyCapacity& capacity, std::string& error) {
  capacity = default_capacity(family);
  if (object.is_null()) return true;
  FieldReader in(object, "capacities", error);
  for (const CapacityField& f : kFields) {
    if (!in.has(f.key)) continue;
    // The terrestrial and cable firmware keep one fixed entry in place of a satellite table.
    if (f.member == &FamilyCapacity::satellites && family != Family::satellite)
      return in.fail(f.key, "only a satellite receiver has a satellite table"), false;
    const uint32_t value = in.number(f.key, f.max);
    if (!in.ok()) return false;
    // number() accepts 0 and also returns it on failure, so zero is rejected here, after the ok()
    // check.
    if (value == 0) return in.fail(f.key, "0 is out of range 1.." + std::to_string(f.max)), false;
    capacity.*f.member = value;
  }
  return in.finish();
}

nlohmann::json dump_capacities() {
  const BlockLayout& layout = current_layout();
  if (layout.capacity == nullptr) return nullptr;
  const FamilyCapacity defaults = default_capacity(static_cast<Family>(layout.capacity->systemType));
  nlohmann::json out = nlohmann::json::object();
  for (const CapacityField& f : kFields)
    if (layout.capacity->*f.member != defaults.*f.member) out[f.key] = layout.capacity->*f.member;
  // With no differences the result is null rather than {}, which tells dump_image() to leave the
  // key out.
  return out.empty() ? nlohmann::json() : out;
}

}  // namespace rcvemu::firmware::detail
