/*
 * Converts transponder records between firmware bytes and TransponderRecord, driven by the field
 * table of a family. The With functions take the family from the caller; the two Flash functions
 * look it up from the current system type and give 0 when that type is unknown.
 */
#include <string.h>

#include "channeltables/transponder_family.h"
#include "channeltables/transponder_tables.h"
#include "platform/firmware_info.h"

const TransponderFamily* TransponderFamilyOf(dword systemType) {
  switch (systemType) {
    case ST_QMXS: return &kTransponderFamily_ST_QMXS;
    case ST_QMXT: return &kTransponderFamily_ST_QMXT;
    case ST_QMXC: return &kTransponderFamily_ST_QMXC;
    default: return 0;
  }
}

int TransponderDecodeWith(const TransponderFamily* family, const byte* firmwareRecord, TransponderRecord* record) {
  if (!firmwareRecord || !record) return 0;
  // Fields without a row in the family's table, such as a cable satIndex, therefore read as 0.
  memset(record, 0, sizeof *record);
  FieldsDecode(family->fields, family->fieldCount, firmwareRecord, record);
  return 1;
}

int TransponderEncodeWith(const TransponderFamily* family, byte* firmwareRecord, const TransponderRecord* record) {
  if (!firmwareRecord || !record) return 0;
  // The old content is lost, so a partial change such as a retune must replace single fields
  // instead.
  memset(firmwareRecord, 0, family->recordSize);
  FieldsEncode(family->fields, family->fieldCount, record, firmwareRecord);
  return 1;
}

int FlashTransponderTablesDecode(const byte* firmwareRecord, TransponderRecord* record) {
  const TransponderFamily* family = TransponderFamilyOf(GetSystemType());
  return family ? TransponderDecodeWith(family, firmwareRecord, record) : 0;
}

int FlashTransponderTablesEncode(byte* firmwareRecord, const TransponderRecord* record) {
  const TransponderFamily* family = TransponderFamilyOf(GetSystemType());
  return family ? TransponderEncodeWith(family, firmwareRecord, record) : 0;
}
