/*
 * Describes where each field of the 400-byte update record lies, as constant tables, and reads the
 * record's identifying values by the same struct offsets. Three field tables cover the three
 * embedded record types, and kParts places them in the record, using the service and transponder
 * tables twice, for old and new. Offsets come from the structs through offsetof, and the
 * static_assert checks stop the build when tables, structs and part offsets disagree.
 */
#include "record_layout.h"

#include "records.h"

namespace channelservice {
namespace {

using enum FieldKind;

// Offsets count from the start of the ServiceRecord; the part's own offset must be added to reach
// a byte of the whole record. The names are also the keys of the JSON form, so after a rename,
// .json files with the old name fail to read.
constexpr Field kServiceFields[] = {
    {"satIndex", offsetof(ServiceRecord, satIndex), 1, U8},
    {"opaque1", offsetof(ServiceRecord, opaque1), 1, U8},
    {"pad2", offsetof(ServiceRecord, pad2), 2, Padding},
    {"opaque4", offsetof(ServiceRecord, opaque4), 4, U32},
    {"scrambled", offsetof(ServiceRecord, scrambled), 4, U32},
    {"opaque12", offsetof(ServiceRecord, opaque12), 4, U32},
    {"opaque16", offsetof(ServiceRecord, opaque16), 4, U32},
    {"tuners", offsetof(ServiceRecord, tuners), 1, U8},
    {"pad21", offsetof(ServiceRecord, pad21), 1, Padding},
    {"tpIndex", offsetof(ServiceRecord, tpIndex), 2, U16},
    {"serviceId", offsetof(ServiceRecord, serviceId), 2, U16},
    {"pmtPid", offsetof(ServiceRecord, pmtPid), 2, U16},
    {"pcrPid", offsetof(ServiceRecord, pcrPid), 2, U16},
    {"opaque30", offsetof(ServiceRecord, opaque30), 2, U16},
    {"opaque32", offsetof(ServiceRecord, opaque32), 2, U16},
    {"opaque34", offsetof(ServiceRecord, opaque34), 2, U16},
    {"opaque36", offsetof(ServiceRecord, opaque36), 2, U16},
    {"name", offsetof(ServiceRecord, name), SERVICE_NAME_CHARS + 1, Text},
    {"provider", offsetof(ServiceRecord, provider), PROVIDER_NAME_CHARS + 1, Text},
    {"unused82", offsetof(ServiceRecord, unused82), 20, Padding},
    {"opaque102", offsetof(ServiceRecord, opaque102), 2, U16},
    {"opaque104", offsetof(ServiceRecord, opaque104), 6, Bytes},
    {"pad110", offsetof(ServiceRecord, pad110), 2, Padding},
};

// Padding is listed like the other fields, because the tiling check below accepts no gap and
// because bytes found there have to survive the way through the readable form.
constexpr Field kTransponderFields[] = {
    {"satIndex", offsetof(TransponderRecord, satIndex), 1, U8},
    {"pad1", offsetof(TransponderRecord, pad1), 3, Padding},
    {"frequency", offsetof(TransponderRecord, frequency), 4, U32},
    {"symbolRate", offsetof(TransponderRecord, symbolRate), 2, U16},
    {"opaque10", offsetof(TransponderRecord, opaque10), 1, U8},
    {"opaque11", offsetof(TransponderRecord, opaque11), 1, U8},
    {"identA", offsetof(TransponderRecord, identA), 2, U16},
    {"identB", offsetof(TransponderRecord, identB), 2, U16},
    {"opaque16", offsetof(TransponderRecord, opaque16), 2, U16},
    {"pad18", offsetof(TransponderRecord, pad18), 2, Padding},
    {"opaque20", offsetof(TransponderRecord, opaque20), 4, U32},
    {"opaque24", offsetof(TransponderRecord, opaque24), 1, U8},
    {"modulation", offsetof(TransponderRecord, modulation), 1, U8},
    {"system", offsetof(TransponderRecord, system), 1, U8},
    {"polarisation", offsetof(TransponderRecord, polarisation), 1, U8},
    {"opaque28", offsetof(TransponderRecord, opaque28), 1, U8},
    {"pad29", offsetof(TransponderRecord, pad29), 3, Padding},
    {"opaque32", offsetof(TransponderRecord, opaque32), 4, U32},
    {"opaque36", offsetof(TransponderRecord, opaque36), 2, U16},
    {"opaque38", offsetof(TransponderRecord, opaque38), 2, U16},
    {"opaque40", offsetof(TransponderRecord, opaque40), 1, U8},
    {"pad41", offsetof(TransponderRecord, pad41), 1, Padding},
    {"opaque42", offsetof(TransponderRecord, opaque42), 2, U16},
};

// The size of a text field includes its terminating zero, hence the + 1. The fields of kind Bytes
// are carried as hex without being interpreted.
constexpr Field kSatelliteFields[] = {
    {"tpCount", offsetof(SatelliteRecord, tpCount), 2, U16},
    {"opaque2", offsetof(SatelliteRecord, opaque2), 2, U16},
    {"name", offsetof(SatelliteRecord, name), SATELLITE_NAME_CHARS + 1, Text},
    {"settingsA", offsetof(SatelliteRecord, settingsA), 16, Bytes},
    {"settingsB", offsetof(SatelliteRecord, settingsB), 16, Bytes},
    {"opaque52", offsetof(SatelliteRecord, opaque52), 22, Bytes},
    {"position", offsetof(SatelliteRecord, position), 2, U16},
    {"opaque76", offsetof(SatelliteRecord, opaque76), 8, Bytes},
};

// Each table must tile its record without gaps or overlaps.
template <std::size_t N>
constexpr bool tiles(const Field (&fields)[N], std::size_t recordSize) {
  // next is the end of the fields seen so far: tpCount ends at 2, where opaque2 must start, and so
  // on to opaque76, which runs from 76 to 84, the size of the satellite record. A table in the
  // wrong order fails as well.
  std::size_t next = 0;
  for (const Field& f : fields) {
    if (f.offset != next) return false;
    next += f.size;
  }
  return next == recordSize;
}
// The check covers offsets and sizes; the kind of an entry has to be matched to its size by hand.
static_assert(tiles(kServiceFields, sizeof(ServiceRecord)));
static_assert(tiles(kTransponderFields, sizeof(TransponderRecord)));
static_assert(tiles(kSatelliteFields, sizeof(SatelliteRecord)));

// The order here is also the order of the parts in the JSON output. The spans refer to the tables
// above, which have static storage and so stay valid for the whole run.
const std::array<RecordPart, 5> kParts{{
    {"satellite", kSatelliteOffset, sizeof(SatelliteRecord), kSatelliteFields},
    {"oldService", kOldServiceOffset, sizeof(ServiceRecord), kServiceFields},
    {"oldTransponder", kOldTransponderOffset, sizeof(TransponderRecord), kTransponderFields},
    {"newService", kNewServiceOffset, sizeof(ServiceRecord), kServiceFields},
    {"newTransponder", kNewTransponderOffset, sizeof(TransponderRecord), kTransponderFields},
}};
// The parts follow one another without gaps: 4 + 84 = 88, 88 + 112 = 200, 200 + 44 = 244, 244 +
// 112 = 356 and 356 + 44 = 400.
static_assert(kSatelliteOffset + sizeof(SatelliteRecord) == kOldServiceOffset);
static_assert(kOldServiceOffset + sizeof(ServiceRecord) == kOldTransponderOffset);
static_assert(kOldTransponderOffset + sizeof(TransponderRecord) == kNewServiceOffset);
static_assert(kNewServiceOffset + sizeof(ServiceRecord) == kNewTransponderOffset);
static_assert(kNewTransponderOffset + sizeof(TransponderRecord) == kRecordSize);

}  // namespace

std::span<const RecordPart> record_parts() { return kParts; }

// Each value is read at part offset plus field offset, for example the new frequency at 356 + 4 =
// 360. A member added to RecordKeys joins its defaulted comparison at once, but must also be read
// here and given a key column in the record store.
RecordKeys record_keys(const RecordBytes& r) {
  // Two bytes fit in 16 bits, so the cast loses nothing.
  auto u16 = [&r](std::size_t at) { return static_cast<std::uint16_t>(read_le(r, at, 2)); };
  RecordKeys k;
  k.serviceType = read_le(r, kTypeOffset, 4);
  k.position = u16(kSatelliteOffset + offsetof(SatelliteRecord, position));
  k.oldServiceId = u16(kOldServiceOffset + offsetof(ServiceRecord, serviceId));
  k.oldPmtPid = u16(kOldServiceOffset + offsetof(ServiceRecord, pmtPid));
  k.oldPcrPid = u16(kOldServiceOffset + offsetof(ServiceRecord, pcrPid));
  k.newServiceId = u16(kNewServiceOffset + offsetof(ServiceRecord, serviceId));
  k.newPmtPid = u16(kNewServiceOffset + offsetof(ServiceRecord, pmtPid));
  k.newPcrPid = u16(kNewServiceOffset + offsetof(ServiceRecord, pcrPid));
  k.oldIdentA = u16(kOldTransponderOffset + offsetof(TransponderRecord, identA));
  k.oldIdentB = u16(kOldTransponderOffset + offsetof(TransponderRecord, identB));
  k.newIdentA = u16(kNewTransponderOffset + offsetof(TransponderRecord, identA));
  k.newIdentB = u16(kNewTransponderOffset + offsetof(TransponderRecord, identB));
  k.newFrequency = read_le(r, kNewTransponderOffset + offsetof(TransponderRecord, frequency), 4);
  k.newPolarisation = static_cast<std::uint8_t>(read_le(r, kNewTransponderOffset + offsetof(TransponderRecord, polarisation), 1));
  k.newSystem = static_cast<std::uint8_t>(read_le(r, kNewTransponderOffset + offsetof(TransponderRecord, system), 1));
  return k;
}

}  // namespace channelservice
