/*
 * Describes the satellite transponder record as a table of bit fields and binds it to the shared
 * codec. The key rows are named constants used both in the table and in the family's key members,
 * so decoding and key searches read the same bits.
 */
#include "channeltables/transponder_family.h"
#include "channeltables/transponder_tables.h"

/* Satellite receivers: 16 bytes; bytes 0-3 are bit fields, opaque24 is split over bytes 1 and 2. */
static constexpr FieldSpec kSatIndex = {0, 1, 0, 8, TP(satIndex), 0};
// A single bit, so a stored system is 0 or 1 and a key search for 2 finds nothing.
static constexpr FieldSpec kSystem = {1, 1, 4, 1, TP(system), 0};
static constexpr FieldSpec kIdentA = {10, 2, 0, 16, TP(identA), 0};
static constexpr FieldSpec kIdentB = {14, 2, 0, 16, TP(identB), 0};

// The last column is the bit position within the record's field: byte 1 = 0x80 and byte 2 = 0x05
// give opaque24 = 1 + (5 << 1) = 11.
static constexpr FieldSpec kFields[] = {
    kSatIndex,
    {1, 1, 0, 1, TP(polarisation), 0},
    {1, 1, 1, 3, TP(opaque36), 0},
    kSystem,
    {1, 1, 5, 2, TP(modulation), 0},
    {1, 1, 7, 1, TP(opaque24), 0},
    {2, 1, 0, 3, TP(opaque24), 1},
    {2, 1, 3, 1, TP(opaque20), 0},
    {2, 1, 4, 4, TP(opaque38), 0},
    {3, 1, 0, 8, TP(opaque40), 0},
    {4, 4, 0, 32, TP(frequency), 0},
    {8, 2, 0, 16, TP(symbolRate), 0},
    kIdentA,
    {12, 2, 0, 1, TP(opaque32), 0},
    {12, 2, 1, 15, TP(opaque42), 0},
    kIdentB,
};
static_assert(FieldsFit(kFields, FIELD_COUNT(kFields), FW_TP_RECORD_SIZE_SAT, sizeof(TransponderRecord)),
              "transponder rows inside the records, no bit twice");

// The first value must equal ST_QMXS, since the block functions compare it to choose the walk by
// satellite.
extern const TransponderFamily kTransponderFamily_ST_QMXS = {
    5, FW_TP_RECORD_SIZE_SAT, kFields, FIELD_COUNT(kFields), kSatIndex, kIdentA, kIdentB, kSystem,
};

int FlashTransponderTablesDecode_ST_QMXS(const byte* firmwareRecord, TransponderRecord* record) {
  return TransponderDecodeWith(&kTransponderFamily_ST_QMXS, firmwareRecord, record);
}

int FlashTransponderTablesEncode_ST_QMXS(byte* firmwareRecord, const TransponderRecord* record) {
  return TransponderEncodeWith(&kTransponderFamily_ST_QMXS, firmwareRecord, record);
}
