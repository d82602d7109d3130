// Building the firmware's blocks from a receiver image.

#include <vector>

#include "blocks.h"
#include "capacities_json.h"
#include "family_names.h"
#include "favourites_json.h"
#include "firmware.h"
#include "firmware_state.h"
#include "json_fields.h"
#include "name_pool.h"
#include "providers.h"
#include "satellite_json.h"
#include "service_json.h"
#include "service_ref.h"
#include "timer_json.h"

namespace rcvemu::firmware {
namespace {

// count is the exported _nTvSvc or _nRadioSvc itself. It rises after each accepted record, so it
// covers only filled ones. The cast to 16 bits loses nothing, because load_capacities() allows at
// most 65535 records.
bool load_services(const nlohmann::json& list, const char* key, uint8_t* block, uint32_t capacity,
                   const std::vector<uint32_t>& tpCounts, uint16_t& count, std::string& error) {
  if (list.is_null()) return true;
  if (!list.is_array()) return error = std::string(key) + ": must be an array", false;
  if (list.size() > capacity) return error = std::string(key) + ": more than " + std::to_string(capacity), false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string path = std::string(key) + "[" + std::to_string(i) + "]";
    if (!detail::load_service(list[i], path, tpCounts, block + i * detail::kServiceRecordSize, error)) return false;
    count = static_cast<uint16_t>(i + 1);
  }
  return true;
}

bool load_current(const nlohmann::json& current, std::string& error) {
  // Without "current" the state keeps what reset() gave it: TV service 0.
  if (current.is_null()) return true;
  detail::ServiceRef ref;
  if (!detail::load_service_ref(current, "current", ref, error)) return false;
  detail::state().currentType = static_cast<uint8_t>(ref.type);
  detail::state().currentNumber = static_cast<uint16_t>(ref.number);
  return true;
}

// An empty result comes with a message in error, either from text() or from the name check, so the
// caller only has to reset.
std::optional<Family> load_family(detail::FieldReader& in) {
  const std::string name = in.text("family", 16, true);
  if (!in.ok()) return std::nullopt;
  const auto family = family_from_name(name);
  if (!family) in.fail("family", "must be \"satellite\", \"terrestrial\" or \"cable\"");
  return family;
}

// Everything but the blocks' mapping, in the order in which later parts check against earlier ones.
bool load_contents(detail::FieldReader& in, Family family, std::string& error) {
  const FamilyCapacity& capacity = *detail::current_layout().capacity;
  std::vector<uint32_t> tpCounts;
  if (!detail::load_satellites(family, in.field("satellites"), tpCounts, error)) return false;
  // The has() test matters: number() returns 0 for a missing key, which would overwrite the word.
  if (in.has("transponderCountWord")) detail::set_transponder_count_word(in.number("transponderCountWord", 0xFFFFFFFFu));
  // The chain stops at the first failure. finish() must come last, because it reports each key
  // that has not yet been requested through this reader as unknown; "model", "family" and
  // "capacities" were requested by load_image_json().
  return load_services(in.field("tvServices"), "tvServices", _tvSvc, capacity.tvServices, tpCounts, _nTvSvc, error) &&
         load_services(in.field("radioServices"), "radioServices", _radioSvc, capacity.radioServices, tpCounts,
                       _nRadioSvc, error) &&
         detail::load_favourites(in.field("favourites"), error) && detail::load_timers(in.field("timers"), error) &&
         load_current(in.field("current"), error) && in.finish();
}

}  // namespace

// Resets first and again on each failure, so a failed load keeps neither the old receiver nor
// parts of the new one.
bool load_image_json(const nlohmann::json& image, std::string& error) {
  reset();
  // FieldReader treats a message already present as a failure, so a stale one would make the load
  // fail.
  error.clear();
  detail::FieldReader in(image, "image", error);
  // Not checked on the spot: a bad model leaves its message in error, and load_family() then gives
  // nullopt.
  const auto model = static_cast<uint16_t>(in.number("model", 0xFFFF, true));
  const auto family = load_family(in);
  if (!family) return reset(), false;
  FamilyCapacity capacity{};
  if (!detail::load_capacities(in.field("capacities"), *family, capacity, error) ||
      !detail::map_blocks(*family, capacity, error))
    return reset(), false;
  detail::pool_reset();
  detail::providers_reset();
  detail::state().family = *family;
  detail::state().systemId = model;
  if (!load_contents(in, *family, error)) return reset(), false;
  // Set last, so loaded() and dump_image() do not present a receiver that is still being built.
  detail::state().loaded = true;
  return true;
}

}  // namespace rcvemu::firmware
