// Transponders of a receiver image to and from the firmware's packed transponder records, each
// family's layout given once as a table of fields.

#include "transponder_json.h"

#include <cstring>
#include <span>

#include "json_fields.h"
#include "little_endian.h"

namespace rcvemu::firmware::detail {
namespace {

// How a field is spelled in the JSON: a number is a plain unsigned value, while the other two are
// one-bit fields written as one of two strings.
enum class Kind { number, polarisation, system };

// A field: bits [shift, shift + width) of the little-endian word of `bytes` bytes at `offset`.
struct TpField {
  const char* key;
  std::size_t offset;
  std::size_t bytes;
  unsigned shift;
  unsigned width;
  // Counts in both directions: load_field passes it to the reader, and dump_transponder writes a
  // required field even at 0.
  bool required;
  Kind kind = Kind::number;
};

// Kept out of the tables because its default is the caller's index, and because byte 0 of a cable
// record belongs to opaque0.
constexpr TpField kSatIndex = {"satIndex", 0, 1, 0, 8, false};

// The first eight entries share the word at offset 0 and fill its bits 8 to 31 without a gap; bits
// 0 to 7 are left to kSatIndex.
constexpr TpField kSatelliteFields[] = {
    {"polarisation", 0, 4, 8, 1, true, Kind::polarisation},
    {"opaque36", 0, 4, 9, 3, false},
    {"system", 0, 4, 12, 1, true, Kind::system},
    {"modulation", 0, 4, 13, 2, false},
    {"opaque24", 0, 4, 15, 4, false},
    {"opaque20", 0, 4, 19, 1, false},
    {"opaque38", 0, 4, 20, 4, false},
    {"opaque40", 0, 4, 24, 8, false},
    {"frequency", 4, 4, 0, 32, true},
    {"symbolRate", 8, 2, 0, 16, true},
    {"identA", 10, 2, 0, 16, true},
    {"opaque32", 12, 2, 0, 1, false},
    {"opaque42", 12, 2, 1, 15, false},
    {"identB", 14, 2, 0, 16, true},
};

// The entries cover bytes 1 to 15; byte 0 is written through kSatIndex.
constexpr TpField kTerrestrialFields[] = {
    {"opaque10", 1, 1, 0, 8, false}, {"opaque11", 2, 1, 0, 8, false},  {"opaque36", 3, 1, 0, 8, false},
    {"frequency", 4, 4, 0, 32, true}, {"identA", 8, 2, 0, 16, true},    {"opaque28", 10, 1, 0, 8, false},
    {"opaque38", 11, 1, 0, 8, false}, {"identB", 12, 2, 0, 16, true},   {"opaque16", 14, 2, 0, 16, false},
};

// The cable record's byte 0 is not part of the frequency; the firmware may keep a value there.
constexpr TpField kCableFields[] = {
    {"opaque0", 0, 4, 0, 8, false},    {"frequency", 0, 4, 8, 24, true}, {"symbolRate", 4, 2, 0, 16, true},
    {"identA", 6, 2, 0, 16, true},     {"identB", 8, 2, 0, 16, true},    {"modulation", 10, 1, 0, 8, false},
    {"opaque36", 11, 1, 0, 8, false},
};

std::span<const TpField> fields_of(Family family) {
  switch (family) {
    case Family::satellite: return kSatelliteFields;
    case Family::terrestrial: return kTerrestrialFields;
    case Family::cable: return kCableFields;
  }
  return {};
}

std::size_t record_size(Family family) { return family == Family::cable ? 12 : 16; }

// Width 32 is a case of its own because shifting a 32-bit value by 32 is undefined. A width of 3
// gives 7.
uint32_t max_of(const TpField& f) { return f.width >= 32 ? 0xFFFFFFFFu : (1u << f.width) - 1u; }

uint32_t read_field(const uint8_t* record, const TpField& f) { return bits(read_le(record + f.offset, f.bytes), f.shift, f.width); }

void write_field(uint8_t* record, const TpField& f, uint32_t value) {
  // Several fields can share a word, so only this field's bits are replaced. For modulation (shift
  // 13, width 2) the mask is 0x6000, and the value 2 becomes 0x4000.
  const uint32_t mask = place_bits(max_of(f), f.shift, f.width);
  const uint32_t word = (read_le(record + f.offset, f.bytes) & ~mask) | place_bits(value, f.shift, f.width);
  write_le(record + f.offset, f.bytes, word);
}

// A failure also returns 0, the same as the first name, so a caller must look at the reader's
// state and not at the value.
uint32_t load_named(FieldReader& in, const TpField& f, const char* zero, const char* one) {
  const nlohmann::json& value = in.field(f.key);
  if (!in.ok()) return 0;
  if (value == zero) return 0;
  if (value == one) return 1;
  in.fail(f.key, std::string("must be \"") + zero + "\" or \"" + one + "\"");
  return 0;
}

uint32_t load_field(FieldReader& in, const TpField& f) {
  switch (f.kind) {
    case Kind::polarisation: return load_named(in, f, "V", "H");
    case Kind::system: return load_named(in, f, "DVB-S", "DVB-S2");
    case Kind::number: break;
  }
  // The bound comes from the bit width, so a number too big for its field is not cut down
  // silently: opaque24 with its 4 bits takes at most 15.
  return in.number(f.key, max_of(f), f.required);
}

nlohmann::json dump_field(const TpField& f, uint32_t value) {
  switch (f.kind) {
    case Kind::polarisation: return value != 0 ? "H" : "V";
    case Kind::system: return value != 0 ? "DVB-S2" : "DVB-S";
    case Kind::number: break;
  }
  return value;
}

}  // namespace

bool load_transponder(Family family, const nlohmann::json& transponder, const std::string& path, uint32_t satIndex,
                      uint8_t* record, std::string& error) {
  FieldReader in(transponder, path, error);
  // The caller's buffer must hold 12 bytes for cable and 16 otherwise. It is cleared and filled
  // before the outcome is known, so its content counts only when the function returns true.
  std::memset(record, 0, record_size(family));
  for (const TpField& f : fields_of(family)) write_field(record, f, load_field(in, f));
  if (family != Family::cable) write_field(record, kSatIndex, in.has("satIndex") ? in.number("satIndex", 255) : satIndex);
  return in.finish();
}

nlohmann::json dump_transponder(Family family, const uint8_t* record, uint32_t satIndex) {
  nlohmann::json out = nlohmann::json::object();
  for (const TpField& f : fields_of(family)) {
    const uint32_t value = read_field(record, f);
    if (f.required || value != 0) out[f.key] = dump_field(f, value);
  }
  // A record with byte 0 equal to 5, listed under satellite 2, gets "satIndex": 5, which
  // load_transponder prefers to its argument.
  if (family != Family::cable && read_field(record, kSatIndex) != satIndex) out["satIndex"] = read_field(record, kSatIndex);
  return out;
}

}  // namespace rcvemu::firmware::detail
