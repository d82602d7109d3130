#include <stddef.h>

#include "channeltables/transponder_block.h"
#include "channeltables/transponder_tables.h"

/* Whether a layout row carries one of the tuning values a retune writes. */
static int TuningRow(const FieldSpec* field) {
  switch (field->recOffset) {
    case offsetof(TransponderRecord, frequency):
    case offsetof(TransponderRecord, symbolRate):
    case offsetof(TransponderRecord, modulation):
    case offsetof(TransponderRecord, system):
    case offsetof(TransponderRecord, polarisation): return 1;
    default: return 0;
  }
}

/* Only the tuning rows of the family's layout are written, bit by bit into the record in place:
   identifiers, satellite index and every opaque bit stay exactly as the firmware holds them, and a
   value the family does not keep (a terrestrial symbol rate, a cable polarisation) is not written.
   Every check is made before the first byte changes. */
int FlashTransponderTablesRetune(int sat, int index, const TransponderRecord* record) {
  if (index < 0 || index >= FlashTransponderTablesGetTotal(sat) || !record) return 0;
  TransponderBlock block;
  if (!TransponderBlockOpen(&block)) return 0;
  byte* firmwareRecord = TransponderBlockRecordOf(&block, sat, index);
  if (!firmwareRecord) return 0;
  const TransponderFamily* family = block.family;
  for (unsigned i = 0; i < family->fieldCount; ++i)
    if (TuningRow(&family->fields[i])) FieldReplace(&family->fields[i], record, firmwareRecord);
  return 1;
}
