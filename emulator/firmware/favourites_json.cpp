// Favourite groups of a receiver image to and from the firmware's favourite block.

#include "favourites_json.h"

#include "blocks.h"
#include "json_fields.h"
#include "hostlib/latin1.h"
#include "little_endian.h"
#include "service_ref.h"

namespace rcvemu::firmware::detail {
namespace {

// One less than the 12 bytes of the name field, which leaves room for the terminating zero.
constexpr std::size_t kNameChars = 11;
constexpr std::size_t kNumbersOffset = 12;
// The numbers take 2 bytes each and the types 1: entry 99 has its number at 210 and its type at
// 311, just below the count.
constexpr std::size_t kTypesOffset = 212;
constexpr std::size_t kCountOffset = 312;

// Does no range check; callers keep slot below FW_FAVORITE_GROUPS.
uint8_t* group(uint32_t slot) { return _favGrp + slot * FW_FAVORITE_GROUP_SIZE; }

bool load_entries(FieldReader& in, uint8_t* record, std::string& error) {
  const nlohmann::json& services = in.field("services");
  if (!in.ok()) return false;
  if (!services.is_array()) return in.fail("services", "must be an array"), false;
  if (services.size() > FW_FAVORITE_ENTRIES) return in.fail("services", "more than 100 entries"), false;
  for (std::size_t i = 0; i < services.size(); ++i) {
    ServiceRef ref;
    if (!load_service_ref(services[i], in.path() + ".services[" + std::to_string(i) + "]", ref, error)) return false;
    write_le(record + kNumbersOffset + 2 * i, 2, ref.number);
    record[kTypesOffset + i] = static_cast<uint8_t>(ref.type);
  }
  // Stored after the loop, once each entry has been accepted; the limit of 100 checked above fits
  // the byte.
  record[kCountOffset] = static_cast<uint8_t>(services.size());
  return true;
}

bool load_group(const nlohmann::json& entry, std::size_t index, uint32_t& nextSlot, std::string& error) {
  FieldReader in(entry, "favourites[" + std::to_string(index) + "]", error);
  // Without "slot" the group follows the previous one: after slot 4 comes 5.
  const uint32_t slot = in.has("slot") ? in.number("slot", FW_FAVORITE_GROUPS - 1) : nextSlot;
  if (in.ok() && slot < nextSlot) return in.fail("slot", "groups must be listed in slot order"), false;
  const std::string name = in.text("name", kNameChars, true);
  if (in.ok() && name.empty()) return in.fail("name", "a group in use needs a name"), false;
  // An explicit slot is limited to 29 by number(), so only the implied one can reach 30, after a
  // group in slot 29. If an earlier check failed, fail() keeps that first message.
  if (!in.ok() || slot >= FW_FAVORITE_GROUPS) return in.fail("", "more than 30 groups"), false;
  uint8_t* record = group(slot);
  // copy() writes no terminator; the name ends properly because map_blocks() delivers zeroed
  // memory.
  name.copy(reinterpret_cast<char*>(record), name.size());
  if (!load_entries(in, record, error) || !in.finish()) return false;
  nextSlot = slot + 1;
  return true;
}

}  // namespace

bool load_favourites(const nlohmann::json& groups, std::string& error) {
  if (groups.is_null()) return true;
  if (!groups.is_array()) return error = "favourites: must be an array", false;
  uint32_t nextSlot = 0;
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (!load_group(groups[i], i, nextSlot, error)) return false;
  return true;
}

nlohmann::json dump_favourites() {
  nlohmann::json out = nlohmann::json::array();
  if (_favGrp == nullptr) return out;
  for (uint32_t slot = 0; slot < FW_FAVORITE_GROUPS; ++slot) {
    const uint8_t* record = group(slot);
    // A zero first byte marks an unused slot, which is why load_group() refuses an empty name.
    if (record[0] == 0) continue;
    const char* name = reinterpret_cast<const char*>(record);
    // The length is bounded by the 12-byte field, in case the block holds a name without a
    // terminator.
    nlohmann::json entry = {{"name", hostlib::latin1_to_utf8(std::string(name, strnlen(name, kNameChars + 1)))}};
    // out.size() is the position this group will take in the list. With slots 0 and 2 in use, the
    // second has position 1 and gets "slot": 2, while the first needs none.
    if (slot != out.size()) entry["slot"] = slot;
    nlohmann::json& services = entry["services"] = nlohmann::json::array();
    // The count byte can hold up to 255, and entries past 100 would be read from beyond the
    // arrays.
    const uint32_t count = std::min<uint32_t>(record[kCountOffset], FW_FAVORITE_ENTRIES);
    for (uint32_t i = 0; i < count; ++i)
      services.push_back(dump_service_ref(record[kTypesOffset + i], read_le(record + kNumbersOffset + 2 * i, 2)));
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace rcvemu::firmware::detail
