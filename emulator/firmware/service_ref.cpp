// Service references of receiver images.

#include "service_ref.h"

#include "firmware_state.h"

namespace rcvemu::firmware::detail {

// Converts between a one-key JSON object and a service type and number. Loading checks the number
// against the current service count, so the services must be in place before anything that refers
// to them.
bool load_service_ref(const nlohmann::json& ref, const std::string& path, ServiceRef& out, std::string& error) {
  if (!ref.is_object() || ref.size() != 1 || !(ref.contains("tv") || ref.contains("radio"))) {
    error = path + ": must be {\"tv\": number} or {\"radio\": number}";
    return false;
  }
  out.type = ref.contains("tv") ? 0 : 1;
  const nlohmann::json& number = ref.begin().value();
  // The comparison is made in 64 bits, before narrowing: 4294967296 would otherwise become service
  // 0. Negative and fractional numbers fail the type test.
  if (!number.is_number_unsigned() || number.get<uint64_t>() >= service_count(out.type)) {
    error = path + ": no " + ref.begin().key() + " service " + number.dump();
    return false;
  }
  out.number = number.get<uint32_t>();
  return true;
}

nlohmann::json dump_service_ref(uint32_t type, uint32_t number) {
  if (type == 0) return {{"tv", number}};
  if (type == 1) return {{"radio", number}};
  return {{"type", type}, {"number", number}};
}

}  // namespace rcvemu::firmware::detail
