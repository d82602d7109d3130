#pragma once
// The 400-byte update record as a table of named fields, so that code that turns it into a readable
// form and back, or reads its keys, walks one description instead of spelling out offsets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <string_view>

#include "hostlib/little_endian.h"

namespace channelservice {

inline constexpr std::size_t kRecordSize = 400;
using RecordBytes = std::array<std::uint8_t, kRecordSize>;

enum class FieldKind { U8, U16, U32, Text, Bytes, Padding };

struct Field {
  std::string_view name;
  std::size_t offset;  // within its part
  std::size_t size;
  FieldKind kind;
};

// One embedded record (satellite, old/new service, old/new transponder) at its offset in the record.
struct RecordPart {
  std::string_view name;
  std::size_t offset;
  std::size_t size;
  std::span<const Field> fields;
};

inline constexpr std::size_t kTypeOffset = 0;
inline constexpr std::size_t kSatelliteOffset = 4;
inline constexpr std::size_t kOldServiceOffset = 88;
inline constexpr std::size_t kOldTransponderOffset = 200;
inline constexpr std::size_t kNewServiceOffset = 244;
inline constexpr std::size_t kNewTransponderOffset = 356;

// The five parts after the 32-bit service-type word, in file order.
std::span<const RecordPart> record_parts();

// Little-endian unsigned value of `size` (1, 2 or 4) bytes at `offset`.
using hostlib::read_le;
using hostlib::write_le;

// One embedded record (ServiceRecord, TransponderRecord, SatelliteRecord) copied out of, or into,
// the 400 bytes at its offset (kSatelliteOffset ...), exactly as the plug-in holds it in memory.
template <typename Part>
Part read_part(const RecordBytes& record, std::size_t offset) {
  static_assert(std::is_trivially_copyable_v<Part>);
  Part part;
  std::memcpy(&part, record.data() + offset, sizeof part);
  return part;
}
template <typename Part>
void write_part(RecordBytes& record, std::size_t offset, const Part& part) {
  static_assert(std::is_trivially_copyable_v<Part>);
  std::memcpy(record.data() + offset, &part, sizeof part);
}

// The values by which the plug-in decides a record, and by which the service tells changes apart:
// type, satellite, the old and new service's keys, the old and new transport stream ids and the new
// tuning. The ids and the tuning tell apart real changes whose service keys agree: moves keep the
// keys, and most lists give PMT and PCR as 0.
struct RecordKeys {
  std::uint32_t serviceType = 0;
  std::uint16_t position = 0;
  std::uint16_t oldServiceId = 0, oldPmtPid = 0, oldPcrPid = 0;
  std::uint16_t newServiceId = 0, newPmtPid = 0, newPcrPid = 0;
  std::uint16_t oldIdentA = 0, oldIdentB = 0, newIdentA = 0, newIdentB = 0;
  std::uint32_t newFrequency = 0;
  std::uint8_t newPolarisation = 0, newSystem = 0;
  friend bool operator==(const RecordKeys&, const RecordKeys&) = default;
};
RecordKeys record_keys(const RecordBytes& record);

}  // namespace channelservice
