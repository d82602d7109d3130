// Services of a receiver image to and from the firmware's 32-byte service records.

#include "service_json.h"

#include <cstring>

#include "firmware.h"
#include "json_fields.h"
#include "hostlib/latin1.h"
#include "little_endian.h"
#include "name_pool.h"
#include "providers.h"

namespace rcvemu::firmware::detail {
namespace {

// One bit field of word 0.
struct WordField {
  const char* key;
  // Position of the field's lowest bit, counted from bit 0 of the word.
  unsigned shift;
  unsigned width;
};

// The fields of word 0 other than the satellite and transponder indices, tuners and scrambled.
constexpr WordField kOpaqueBits[] = {{"opaque1", 8, 8}, {"opaque16", 28, 1}, {"opaque12", 29, 1}, {"opaque4", 31, 1}};

// The plain 16-bit words: key and byte offset.
struct WordAt {
  const char* key;
  std::size_t offset;
};
// These keys are required when loading and are dumped even when 0; the words in the next table are
// optional and dumped only when not zero.
constexpr WordAt kKeyWords[] = {{"serviceId", 4}, {"pmtPid", 6}, {"pcrPid", 8}};
constexpr WordAt kOpaqueWords[] = {{"opaque30", 10}, {"opaque32", 12}, {"opaque102", 14}, {"opaque34", 22}, {"opaque36", 30}};

constexpr std::size_t kNameOffset = 16;
constexpr std::size_t kProviderOffset = 20;
constexpr std::size_t kOpaque104Offset = 24;
constexpr std::size_t kOpaque104Size = 6;
constexpr std::size_t kProviderChars = 20;
// The highest index that fits the 10-bit field.
constexpr uint32_t kTpIndexLimit = 1023;

// Builds the word from separately checked fields. Satellite 2, transponder 5, tuners 3 and
// scrambled give 0x4C050002: 2 in the low byte, 5 from bit 16, 3 from bit 26 and 1 at bit 30.
uint32_t load_word0(FieldReader& in, const std::vector<uint32_t>& tpCounts) {
  const uint32_t satellite = in.number("satellite", 255, true);
  const uint32_t transponder = in.number("transponder", kTpIndexLimit, true);
  if (in.ok() && satellite >= tpCounts.size()) in.fail("satellite", "no satellite " + std::to_string(satellite));
  // The ok() test also guards the array access: after a failed satellite check,
  // tpCounts[satellite] could lie outside the vector.
  if (in.ok() && transponder >= tpCounts[satellite])
    in.fail("transponder", "satellite " + std::to_string(satellite) + " has no transponder " + std::to_string(transponder));
  uint32_t word = place_bits(satellite, 0, 8) | place_bits(transponder, 16, 10);
  word |= place_bits(in.number("tuners", 3, true), 26, 2);
  word |= place_bits(in.flag("scrambled") ? 1 : 0, 30, 1);
  // The largest accepted value follows from the width, 255 for 8 bits and 1 for a single bit, so a
  // field cannot spill into its neighbour.
  for (const WordField& f : kOpaqueBits) word |= place_bits(in.number(f.key, (1u << f.width) - 1), f.shift, f.width);
  return word;
}

}  // namespace

bool load_service(const nlohmann::json& service, const std::string& path, const std::vector<uint32_t>& tpCounts,
                  uint8_t* record, std::string& error) {
  FieldReader in(service, path, error);
  std::memset(record, 0, 32);
  write_le(record, 4, load_word0(in, tpCounts));
  for (const WordAt& w : kKeyWords) write_le(record + w.offset, 2, in.number(w.key, 0xFFFF, true));
  for (const WordAt& w : kOpaqueWords) write_le(record + w.offset, 2, in.number(w.key, 0xFFFF));
  in.bytes("opaque104", record + kOpaque104Offset, kOpaque104Size);
  const std::string name = in.text("name", kPoolNameChars, true);
  const std::string provider = in.text("provider", kProviderChars);
  // Names are stored only once the whole object is accepted. Otherwise a refused service would
  // hold a pool reference, or a provider entry, that no record uses. The record itself may already
  // be partly filled at this point.
  if (!in.finish()) return false;
  write_le(record + kNameOffset, 4, pool_add(name));
  write_le(record + kProviderOffset, 2, provider_index(provider));
  return true;
}

// Leaves out optional fields that are zero or empty, which load_service() turns back into the same
// values when they are missing.
nlohmann::json dump_service(const uint8_t* record) {
  const uint32_t word = read_le(record, 4);
  nlohmann::json out = {{"name", hostlib::latin1_to_utf8(pool_name(read_le(record + kNameOffset, 4)))},
                        {"satellite", bits(word, 0, 8)},
                        {"transponder", bits(word, 16, 10)},
                        {"tuners", bits(word, 26, 2)},
                        {"scrambled", bits(word, 30, 1) != 0}};
  const std::string provider = provider_name(read_le(record + kProviderOffset, 2));
  if (!provider.empty()) out["provider"] = hostlib::latin1_to_utf8(provider);
  for (const WordAt& w : kKeyWords) out[w.key] = read_le(record + w.offset, 2);
  for (const WordField& f : kOpaqueBits) put_nonzero(out, f.key, bits(word, f.shift, f.width));
  for (const WordAt& w : kOpaqueWords) put_nonzero(out, w.key, read_le(record + w.offset, 2));
  put_bytes(out, "opaque104", record + kOpaque104Offset, kOpaque104Size);
  return out;
}

}  // namespace rcvemu::firmware::detail
