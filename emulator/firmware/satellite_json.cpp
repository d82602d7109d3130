// Satellites and their transponders of a receiver image to and from the firmware's satellite and
// transponder blocks.

#include "satellite_json.h"

#include <cstring>

#include "blocks.h"
#include "json_fields.h"
#include "hostlib/latin1.h"
#include "little_endian.h"
#include "transponder_json.h"

namespace rcvemu::firmware::detail {
namespace {

// Translates between the JSON list of satellites and two packed memory blocks, one of satellite
// records and one of transponder records. A transponder's place is not stored: it follows from the
// counts of the satellites before it, so loading and dumping both carry one running position
// through the whole list. Loading writes straight into the blocks, which must be mapped, and a
// failure leaves what was already written. The counts it collects are what service loading later
// checks its indices against.
constexpr std::size_t kNameChars = 15;
constexpr uint32_t kTpPerSatellite = 1024;  // a service's transponder index holds 10 bits

// The byte runs of a satellite receiver's record that the firmware keeps but nothing interprets.
struct ByteRun {
  const char* key;
  std::size_t offset;
  std::size_t size;
};
// With the count at 0, opaque2 at 2, the name at 4 to 19 and the position at 74, these runs cover
// the 84-byte record without a gap; a changed offset or size would overlap a neighbour.
constexpr ByteRun kSatelliteRuns[] = {{"settingsA", 20, 16}, {"settingsB", 36, 16}, {"opaque52", 52, 22}, {"opaque76", 76, 8}};
constexpr std::size_t kOpaque2Offset = 2;
constexpr std::size_t kSatNameOffset = 4;
constexpr std::size_t kPositionOffset = 74;

std::size_t tp_record_size(Family family) { return family == Family::cable ? FW_TP_RECORD_SIZE_CAB : FW_TP_RECORD_SIZE_SAT; }

uint32_t satellite_capacity(Family family) {
  return family == Family::satellite ? current_layout().capacity->satellites : 1;
}

// Families other than satellite have a single record at the block's start, so sat has no effect
// for them.
uint8_t* satellite_record(Family family, uint32_t sat) {
  return _satInfo + (family == Family::satellite ? sat * FW_SATELLITE_RECORD_SIZE : 0);
}

// Copies the characters alone, so the byte after them must already be zero for the name to end
// there.
void write_name(uint8_t* at, const std::string& name) { std::memcpy(at, name.data(), name.size()); }

// The length is bounded by the 16-byte field, so a name without a zero byte does not run into the
// next field.
std::string read_name(const uint8_t* at) {
  const char* text = reinterpret_cast<const char*>(at);
  return hostlib::latin1_to_utf8(std::string(text, strnlen(text, kNameChars + 1)));
}

// Reads just the keys the family's record has room for. A key of another family, such as a
// position on a terrestrial receiver, stays unread and is refused later by finish().
void load_satellite_fields(Family family, FieldReader& in, uint8_t* record) {
  if (family == Family::cable) return;
  const std::string name = in.text("name", kNameChars, true);
  if (family == Family::terrestrial) return write_name(record + kTerrestrialSatNameOffset, name);
  write_name(record + kSatNameOffset, name);
  write_le(record + kOpaque2Offset, 2, in.number("opaque2", 0xFFFF));
  write_le(record + kPositionOffset, 2, in.number("position", 0xFFFF, true));
  for (const ByteRun& run : kSatelliteRuns) in.bytes(run.key, record + run.offset, run.size);
}

nlohmann::json dump_satellite_fields(Family family, const uint8_t* record) {
  nlohmann::json out = nlohmann::json::object();
  if (family == Family::terrestrial) out["name"] = read_name(record + kTerrestrialSatNameOffset);
  if (family != Family::satellite) return out;
  out["name"] = read_name(record + kSatNameOffset);
  out["position"] = read_le(record + kPositionOffset, 2);
  put_nonzero(out, "opaque2", read_le(record + kOpaque2Offset, 2));
  for (const ByteRun& run : kSatelliteRuns) put_bytes(out, run.key, record + run.offset, run.size);
  return out;
}

// Loads one satellite's transponders at the given record position of the transponder block.
bool load_transponders(Family family, FieldReader& in, uint32_t sat, uint32_t& position, uint32_t& count,
                       std::string& error) {
  const nlohmann::json& list = in.field("transponders");
  if (!in.ok()) return false;
  if (!list.is_array()) return in.fail("transponders", "must be an array"), false;
  if (list.size() > kTpPerSatellite) return in.fail("transponders", "more than 1024 transponders"), false;
  const uint32_t capacity = current_layout().capacity->transponders;
  for (std::size_t i = 0; i < list.size(); ++i, ++position) {
    // The limit applies to all satellites together, because position carries on from the previous
    // satellite; it is checked before the record is written.
    if (position >= capacity) return in.fail("transponders", "more than " + std::to_string(capacity) + " in all"), false;
    const std::string path = in.path() + ".transponders[" + std::to_string(i) + "]";
    if (!load_transponder(family, list[i], path, sat, _tpInfo + position * tp_record_size(family), error)) return false;
  }
  count = static_cast<uint32_t>(list.size());
  return true;
}

bool load_satellite(Family family, const nlohmann::json& satellite, uint32_t sat, uint32_t& position,
                    std::vector<uint32_t>& tpCounts, std::string& error) {
  FieldReader in(satellite, "satellites[" + std::to_string(sat) + "]", error);
  uint8_t* record = satellite_record(family, sat);
  load_satellite_fields(family, in, record);
  uint32_t count = 0;
  if (!load_transponders(family, in, sat, position, count, error) || !in.finish()) return false;
  // A stored 0 would make satellite_tp_counts() stop here and lose the satellites after this one.
  // The other families have one record and no end mark, so they may have no transponders.
  if (count == 0 && family == Family::satellite)
    return in.fail("transponders", "a satellite needs a transponder (a count of 0 ends the list)"), false;
  write_le(record, 2, count);
  tpCounts.push_back(count);
  return true;
}

}  // namespace

bool load_satellites(Family family, const nlohmann::json& satellites, std::vector<uint32_t>& tpCounts,
                     std::string& error) {
  if (!satellites.is_array()) return error = "satellites: must be an array", false;
  if (family != Family::satellite && satellites.size() != 1)
    return error = "satellites: this receiver family has exactly one satellite entry", false;
  if (satellites.size() > satellite_capacity(family))
    return error = "satellites: more than " + std::to_string(satellite_capacity(family)), false;
  uint32_t position = 0;
  for (std::size_t i = 0; i < satellites.size(); ++i)
    if (!load_satellite(family, satellites[i], static_cast<uint32_t>(i), position, tpCounts, error)) return false;
  // After the loop, position is the total: satellites with 3 and 2 transponders use records 0 to 2
  // and 3 to 4, and the count word becomes 5.
  set_transponder_count_word(position);
  return true;
}

// Reads the counts back from memory, so it also sees changes made after loading. The capacity
// bounds the walk when every record is in use and no zero count follows.
std::vector<uint32_t> satellite_tp_counts(Family family) {
  std::vector<uint32_t> counts;
  if (_satInfo == nullptr) return counts;
  for (uint32_t sat = 0; sat < satellite_capacity(family); ++sat) {
    const uint32_t count = read_le(satellite_record(family, sat), 2);
    if (count == 0 && family == Family::satellite) break;
    counts.push_back(count);
  }
  return counts;
}

nlohmann::json dump_satellites(Family family) {
  nlohmann::json out = nlohmann::json::array();
  // An unmapped transponder block counts as capacity 0, so satellites are still dumped, with empty
  // transponder lists.
  const uint32_t capacity = _tpInfo == nullptr ? 0 : current_layout().capacity->transponders;
  uint32_t position = 0;
  const std::vector<uint32_t> counts = satellite_tp_counts(family);
  for (uint32_t sat = 0; sat < counts.size(); ++sat) {
    nlohmann::json satellite = dump_satellite_fields(family, satellite_record(family, sat));
    nlohmann::json& transponders = satellite["transponders"] = nlohmann::json::array();
    // The counts come from memory and may add up to more than the block holds; the capacity test
    // ends the reading at the last record. Position is not reset between satellites, since their
    // transponders are packed.
    for (uint32_t i = 0; i < counts[sat] && position < capacity; ++i, ++position)
      transponders.push_back(dump_transponder(family, _tpInfo + position * tp_record_size(family), sat));
    out.push_back(std::move(satellite));
  }
  return out;
}

}  // namespace rcvemu::firmware::detail
