#include "channeltables/transponder_block.h"
#include "channeltables/transponder_tables.h"
#include "channeltables/transponder_tuning.h"

/* The identifiers are compared in the firmware record; only a record that carries them is decoded
   for the tuning comparison. */
static int TransponderTunedMatch(const TransponderFamily* family, const byte* firmwareRecord, const void* context) {
  const TransponderRecord* wanted = (const TransponderRecord*)context;
  if (FieldGet(&family->identA, firmwareRecord) != wanted->identA ||
      FieldGet(&family->identB, firmwareRecord) != wanted->identB)
    return 0;
  TransponderRecord stored;
  if (!TransponderDecodeWith(family, firmwareRecord, &stored)) return 0;
  return TransponderTuningSame(&stored, wanted, family->systemType);
}

int FlashTransponderFindTuned(int sat, const TransponderRecord* record) {
  if (!record) return -1;
  return TransponderBlockFind(sat, TransponderTunedMatch, record);
}
