// Reading the firmware's blocks back into a receiver image.

#include <numeric>

#include "blocks.h"
#include "capacities_json.h"
#include "family_names.h"
#include "favourites_json.h"
#include "firmware.h"
#include "firmware_state.h"
#include "satellite_json.h"
#include "service_json.h"
#include "service_ref.h"
#include "timer_json.h"

namespace rcvemu::firmware {
namespace {

// The count comes from an exported variable that can be changed from outside, so it is also
// limited by the capacity; reading on past the block would hit its guard page.
nlohmann::json dump_services(const uint8_t* block, uint32_t count, uint32_t capacity) {
  nlohmann::json out = nlohmann::json::array();
  for (uint32_t i = 0; i < count && i < capacity; ++i) out.push_back(detail::dump_service(block + i * detail::kServiceRecordSize));
  return out;
}

}  // namespace

nlohmann::json dump_image() {
  const detail::FirmwareState& s = detail::state();
  if (!s.loaded) return nlohmann::json::object();
  // The pointer is not null here: loaded is set only after the blocks were mapped, and reset()
  // clears both.
  const FamilyCapacity& capacity = *detail::current_layout().capacity;
  nlohmann::json out = {{"model", s.systemId},
                        {"family", family_name(s.family)},
                        {"satellites", detail::dump_satellites(s.family)},
                        {"tvServices", dump_services(_tvSvc, _nTvSvc, capacity.tvServices)},
                        {"radioServices", dump_services(_radioSvc, _nRadioSvc, capacity.radioServices)},
                        {"favourites", detail::dump_favourites()},
                        {"timers", detail::dump_timers()},
                        {"current", detail::dump_service_ref(s.currentType, s.currentNumber)}};
  const auto counts = detail::satellite_tp_counts(s.family);
  const uint32_t sum = std::accumulate(counts.begin(), counts.end(), 0u);
  // The word is written only when it disagrees with the satellites' own counts. Counts of 30 and
  // 12 with a word of 42 add no key; a word of 40 is kept as "transponderCountWord": 40, so that
  // loading restores it.
  if (detail::transponder_count_word() != sum) out["transponderCountWord"] = detail::transponder_count_word();
  if (const nlohmann::json capacities = detail::dump_capacities(); !capacities.is_null()) out["capacities"] = capacities;
  return out;
}

}  // namespace rcvemu::firmware
