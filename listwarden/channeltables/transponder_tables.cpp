#include "channeltables/transponder_tables.h"

#include "channeltables/satellite_block.h"
#include "channeltables/transponder_block.h"
#include "platform/firmware_info.h"

int FlashTransponderTablesGetTotal(int sat) { return SatelliteTpCount(sat); }

/* On satellite receivers the records are grouped by satellite: the index-th record whose
   satellite byte is sat, met walking from the block's start. */
static byte* GroupedTransponderRecord(const TransponderBlock* block, int sat, int index) {
  uint32_t length = TransponderBlockWalkLength(block);
  int seen = 0;
  for (uint32_t p = 0; p < length; ++p) {
    byte* record = TransponderBlockRecord(block, p);
    if ((int)FieldGet(&block->family->satIndex, record) != sat) continue;
    if (seen == index) return record;
    ++seen;
  }
  return 0;
}

static byte* TransponderRecordAt(const TransponderBlock* block, int sat, int index) {
  if (block->family->systemType == ST_QMXS) return GroupedTransponderRecord(block, sat, index);
  if ((uint32_t)index >= block->capacity) return 0;
  return TransponderBlockRecord(block, (uint32_t)index);
}

int FlashTransponderTablesGetInfo(int sat, int index, TransponderRecord* record) {
  /* A satellite outside the list has no transponders, so this also checks sat. */
  if (index < 0 || index >= FlashTransponderTablesGetTotal(sat) || !record) return 0;
  TransponderBlock block;
  if (!TransponderBlockOpen(&block)) return 0;
  const byte* firmwareRecord = TransponderRecordAt(&block, sat, index);
  if (!firmwareRecord) return 0;
  return TransponderDecodeWith(block.family, firmwareRecord, record);
}

static int TransponderKeysMatch(const TransponderFamily* family, const byte* record, word identB, word identA,
                                uint32_t system) {
  return FieldGet(&family->identB, record) == identB && FieldGet(&family->identA, record) == identA &&
         FieldGet(&family->system, record) == system;
}

/* Walks the block once and compares the keys in the firmware records; the result is that of
   reading transponders 0 to n-1 one by one and comparing their decoded keys. */
int FlashTransponderFindIndex2(int sat, word identB, word identA, dword system) {
  int n = FlashTransponderTablesGetTotal(sat);
  TransponderBlock block;
  if (n <= 0 || !TransponderBlockOpen(&block)) return -1;
  const TransponderFamily* family = block.family;
  uint32_t wanted = system & 0xFF;
  if (family->systemType != ST_QMXS) {
    uint32_t limit = (uint32_t)n < block.capacity ? (uint32_t)n : block.capacity;
    for (uint32_t i = 0; i < limit; ++i)
      if (TransponderKeysMatch(family, TransponderBlockRecord(&block, i), identB, identA, wanted)) return (int)i;
    return -1;
  }
  uint32_t length = TransponderBlockWalkLength(&block);
  int index = 0;
  for (uint32_t p = 0; p < length && index < n; ++p) {
    const byte* record = TransponderBlockRecord(&block, p);
    if ((int)FieldGet(&family->satIndex, record) != sat) continue;
    if (TransponderKeysMatch(family, record, identB, identA, wanted)) return index;
    ++index;
  }
  return -1;
}
