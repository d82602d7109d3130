/*
 * Describes the terrestrial transponder record as a field table and binds it to the shared codec.
 * The rows cover all 16 bytes without a gap, so an encoded record is fully determined by the
 * TransponderRecord.
 */
#include "channeltables/transponder_family.h"
#include "channeltables/transponder_tables.h"

/* Terrestrial receivers: 16 bytes of whole bytes and words; no symbol rate, system or polarisation. */
static constexpr FieldSpec kSatIndex = {0, 1, 0, 8, TP(satIndex), 0};
static constexpr FieldSpec kIdentA = {8, 2, 0, 16, TP(identA), 0};
static constexpr FieldSpec kIdentB = {12, 2, 0, 16, TP(identB), 0};
static constexpr FieldSpec kNoSystem = FIELD_ABSENT;

// Modulation has no row either, so decoding leaves it 0 and a retune changes the frequency alone.
static constexpr FieldSpec kFields[] = {
    kSatIndex,
    {1, 1, 0, 8, TP(opaque10), 0},
    {2, 1, 0, 8, TP(opaque11), 0},
    {3, 1, 0, 8, TP(opaque36), 0},
    {4, 4, 0, 32, TP(frequency), 0},
    kIdentA,
    {10, 1, 0, 8, TP(opaque28), 0},
    {11, 1, 0, 8, TP(opaque38), 0},
    kIdentB,
    {14, 2, 0, 16, TP(opaque16), 0},
};
static_assert(FieldsFit(kFields, FIELD_COUNT(kFields), FW_TP_RECORD_SIZE_TER, sizeof(TransponderRecord)),
              "transponder rows inside the records, no bit twice");

// The satellite byte is decoded and encoded like other fields, but the block lookups do not filter
// by it for this family.
extern const TransponderFamily kTransponderFamily_ST_QMXT = {
    6, FW_TP_RECORD_SIZE_TER, kFields, FIELD_COUNT(kFields), kSatIndex, kIdentA, kIdentB, kNoSystem,
};

int FlashTransponderTablesDecode_ST_QMXT(const byte* firmwareRecord, TransponderRecord* record) {
  return TransponderDecodeWith(&kTransponderFamily_ST_QMXT, firmwareRecord, record);
}

int FlashTransponderTablesEncode_ST_QMXT(byte* firmwareRecord, const TransponderRecord* record) {
  return TransponderEncodeWith(&kTransponderFamily_ST_QMXT, firmwareRecord, record);
}
