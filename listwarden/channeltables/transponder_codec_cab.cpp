#include "channeltables/transponder_family.h"
#include "channeltables/transponder_tables.h"

/* Cable receivers: 12 bytes; the frequency fills bits 8-31 of the first word, whose low byte is
   written as 0; there is no satellite index and no system. */
static constexpr FieldSpec kNoField = FIELD_ABSENT;
static constexpr FieldSpec kIdentA = {6, 2, 0, 16, TP(identA), 0};
static constexpr FieldSpec kIdentB = {8, 2, 0, 16, TP(identB), 0};

static constexpr FieldSpec kFields[] = {
    {0, 4, 8, 24, TP(frequency), 0},
    {4, 2, 0, 16, TP(symbolRate), 0},
    kIdentA,
    kIdentB,
    {10, 1, 0, 8, TP(modulation), 0},
    {11, 1, 0, 8, TP(opaque36), 0},
};
static_assert(FieldsFit(kFields, FIELD_COUNT(kFields), FW_TP_RECORD_SIZE_CAB, sizeof(TransponderRecord)),
              "transponder rows inside the records, no bit twice");

extern const TransponderFamily kTransponderFamily_ST_QMXC = {
    7, FW_TP_RECORD_SIZE_CAB, kFields, FIELD_COUNT(kFields), kNoField, kIdentA, kIdentB, kNoField,
};

int FlashTransponderTablesDecode_ST_QMXC(const byte* firmwareRecord, TransponderRecord* record) {
  return TransponderDecodeWith(&kTransponderFamily_ST_QMXC, firmwareRecord, record);
}

int FlashTransponderTablesEncode_ST_QMXC(byte* firmwareRecord, const TransponderRecord* record) {
  return TransponderEncodeWith(&kTransponderFamily_ST_QMXC, firmwareRecord, record);
}
