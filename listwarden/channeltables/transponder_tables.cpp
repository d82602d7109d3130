/*
 * Reads a satellite's transponders by number and finds one by its identifiers and system. Both
 * paths go through the transponder block functions, so a number found by the search can be passed
 * to FlashTransponderTablesGetInfo for the same satellite.
 */
#include "channeltables/transponder_tables.h"

#include "channeltables/transponder_block.h"
#include "platform/firmware_info.h"

int FlashTransponderTablesGetTotal(int sat) { return SatelliteTpCount(sat); }

int FlashTransponderTablesGetInfo(int sat, int index, TransponderRecord* record) {
  /* A satellite outside the list has no transponders, so this also checks sat. */
  if (index < 0 || index >= FlashTransponderTablesGetTotal(sat) || !record) return 0;
  TransponderBlock block;
  if (!TransponderBlockOpen(&block)) return 0;
  const byte* firmwareRecord = TransponderBlockRecordOf(&block, sat, index);
  // The satellite's count may exceed what the block holds, so a number that passed the check above
  // can still have no record.
  if (!firmwareRecord) return 0;
  return TransponderDecodeWith(block.family, firmwareRecord, record);
}

// All three members share one type, so swapped initialisers would compile unnoticed; identB comes
// first.
struct TransponderKeys {
  uint32_t identB, identA, system;
};

static int TransponderKeysMatch(const TransponderFamily* family, const byte* record, const void* context) {
  const TransponderKeys* keys = (const TransponderKeys*)context;
  return FieldGet(&family->identB, record) == keys->identB && FieldGet(&family->identA, record) == keys->identA &&
         FieldGet(&family->system, record) == keys->system;
}

/* Compares the keys in the firmware records, without decoding them. */
int FlashTransponderFindIndex2(int sat, word identB, word identA, dword system) {
  // Only the low byte of system counts: 0x101 searches for 1.
  const TransponderKeys keys = {identB, identA, system & 0xFF};
  return TransponderBlockFind(sat, TransponderKeysMatch, &keys);
}
