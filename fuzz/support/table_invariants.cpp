/*
 * Walks the loaded receiver's channel tables to name the first broken rule, or to copy them so
 * that two states can be compared. The rule checks run from counts to services to references, each
 * stage reached only when the one before found nothing. Counts come first because the later loops
 * are bounded by them. Both the reference check and the snapshot collect favourites and timers
 * through one shared reader. The state read is global: the block pointers, the count variables and
 * the current layout.
 */
#include "support/table_invariants.h"

#include <cstring>

#include "channeltables/service_table.h"
#include "channeltables/transponder_tables.h"
#include "firmware/blocks.h"
#include "hostlib/little_endian.h"
#include "platform/firmware_info.h"

namespace fuzz {

namespace {

using rcvemu::firmware::detail::current_layout;

// The bytes checked past the records in use.
constexpr std::size_t kCheckedTail = 4096;

// Stops at the end of the block or after the checked tail, whichever comes first. When from is at
// or past size nothing is read and the result is true, so a completely full block passes.
bool zero_after(const uint8_t* block, std::size_t from, std::size_t size) {
  for (std::size_t i = from; i < size && i < from + kCheckedTail; ++i)
    if (block[i] != 0) return false;
  return true;
}

std::string check_counts() {
  const auto& layout = current_layout();
  if (layout.capacity == nullptr) return "no receiver loaded";
  const FamilyCapacity& capacity = *layout.capacity;
  if (_nTvSvc > capacity.tvServices || _nRadioSvc > capacity.radioServices) return "service count past the block";
  const int satellites = FlashSatTablesGetTotal();
  // The sign is tested before the cast, so a negative total is reported and never compared as a
  // large unsigned number.
  if (satellites < 0 || static_cast<uint32_t>(satellites) > capacity.satellites) return "satellite count past the block";
  uint64_t transponders = 0;
  // A negative total turns into a value near 4 billion here, and the 64-bit sum keeps it from
  // wrapping back under the capacity.
  for (int sat = 0; sat < satellites; ++sat) transponders += static_cast<uint32_t>(FlashTransponderTablesGetTotal(sat));
  if (transponders > capacity.transponders) return "transponder counts past the block";
  // The firmware keeps the total in a word of its own, which must equal the sum over the
  // satellites.
  if (transponders != rcvemu::firmware::detail::transponder_count_word()) return "transponder count word disagrees";
  // Nothing is written just past the records in use (the guard pages catch what lies past a block).
  if (!zero_after(_tvSvc, _nTvSvc * std::size_t{FW_SERVICE_RECORD_SIZE}, layout.tv)) return "TV block written past its count";
  if (!zero_after(_radioSvc, _nRadioSvc * std::size_t{FW_SERVICE_RECORD_SIZE}, layout.radio))
    return "radio block written past its count";
  if (!zero_after(_tpInfo, transponders * capacity.transponderRecordSize, layout.transponders))
    return "transponder block written past its count";
  return "";
}

std::string check_services() {
  // Satellites without an entry keep 0 transponders, so a service that points at one is reported
  // as being on a missing transponder.
  std::vector<int> transponders(256, 0);
  for (int sat = 0; sat < FlashSatTablesGetTotal() && sat < 256; ++sat) transponders[sat] = FlashTransponderTablesGetTotal(sat);
  for (int type = 0; type <= 1; ++type) {
    const int total = FlashServiceGetTotal(type);
    for (int i = 0; i < total; ++i) {
      ServiceRecord service{};
      if (!FlashServiceGetInfo(type, i, &service)) return "service " + std::to_string(i) + " unreadable";
      if (service.tpIndex >= transponders[service.satIndex])
        return (type == 0 ? "TV service " : "radio service ") + std::to_string(i) + " on a missing transponder";
      if (std::memchr(service.name, 0, sizeof service.name) == nullptr ||
          std::memchr(service.provider, 0, sizeof service.provider) == nullptr)
        return "service " + std::to_string(i) + " text unterminated";
    }
  }
  return "";
}

std::vector<ServiceReference> read_references() {
  std::vector<ServiceReference> out;
  for (int g = 0; g < FW_FAVORITE_GROUPS; ++g) {
    // Within a group, service numbers are two-byte values from offset 12 and their types single
    // bytes from offset 212; entry 3 has its number at 18 and its type at 215. A zero first byte
    // marks a group to skip.
    const uint8_t* group = _favGrp + g * FW_FAVORITE_GROUP_SIZE;
    if (group[0] == 0) continue;
    // The stored count is clamped, so a damaged one cannot lead the loop past the entry arrays.
    const unsigned count = group[312] < FW_FAVORITE_ENTRIES ? group[312] : FW_FAVORITE_ENTRIES;
    for (unsigned e = 0; e < count; ++e)
      out.push_back({group[212 + e], hostlib::read_le(group + 12 + 2 * e, 2)});
  }
  for (int t = 0; t < RCV_Timer_GetTotalNum(); ++t) {
    RcvTimerInfo timer{};
    if (RCV_Timer_GetInfo(t, &timer)) out.push_back({timer.svcType, timer.svcNum});
  }
  return out;
}

std::string check_references() {
  // The type is tested first, so the total is asked for types 0 and 1 only.
  for (const ServiceReference& ref : read_references())
    if (ref.type > 1 || ref.number >= static_cast<uint32_t>(FlashServiceGetTotal(ref.type)))
      return "favourite or timer names service " + std::to_string(ref.number) + " of type " + std::to_string(ref.type) +
             ", which does not exist";
  return "";
}

// Every transponder record of the block in one pass, grouped by satellite as the tables number
// them (a satellite receiver's records by their satellite byte, the others' all on satellite 0).
void read_transponders(TableSnapshot& out) {
  // Needs the positions filled in already, since their number sets how many satellite lists there
  // are. It also needs a loaded receiver, because the capacity is dereferenced.
  out.transponders.resize(out.positions.size());
  const auto& capacity = *current_layout().capacity;
  const uint32_t count = rcvemu::firmware::detail::transponder_count_word();
  // The count word is read from the tables under test, so the capacity bounds the loop as well.
  for (uint32_t i = 0; i < count && i < capacity.transponders; ++i) {
    TransponderRecord transponder{};
    FlashTransponderTablesDecode(_tpInfo + std::size_t{i} * capacity.transponderRecordSize, &transponder);
    const std::size_t sat = GetSystemType() == 5 ? transponder.satIndex : 0;
    // A record whose satellite has no list is left out of the snapshot.
    if (sat < out.transponders.size()) out.transponders[sat].push_back(transponder);
  }
}

}  // namespace

TableSnapshot snapshot_tables() {
  TableSnapshot out;
  for (int type = 0; type <= 1; ++type) {
    const int total = FlashServiceGetTotal(type);
    for (int i = 0; i < total; ++i) {
      ServiceRecord service{};
      FlashServiceGetInfo(type, i, &service);
      out.services[type].push_back(service);
    }
  }
  const int satellites = FlashSatTablesGetTotal();
  for (int sat = 0; sat < satellites; ++sat) {
    SatelliteRecord satellite{};
    FlashSatTablesGetInfo(sat, &satellite);
    out.positions.push_back(satellite.position);
  }
  // Must follow the loop above, which fills the positions that size the transponder lists.
  read_transponders(out);
  out.references = read_references();
  return out;
}

std::string broken_table_rule() {
  std::string problem = check_counts();
  if (problem.empty()) problem = check_services();
  if (problem.empty()) problem = check_references();
  return problem;
}

bool same_record(const ServiceRecord& a, const ServiceRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_record(const TransponderRecord& a, const TransponderRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace fuzz
