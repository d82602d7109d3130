/*
 * Opens the firmware's transponder block for the current system type and finds records in it, by
 * number or through a match callback. TransponderBlockOpen must succeed before the other functions
 * use the block, because they take layout, start and limits from it. Satellite receivers keep the
 * records of all satellites in one block, so a number there is reached by walking; other families
 * use it directly as the position.
 */
#include "channeltables/transponder_block.h"

#include "channeltables/capacities.h"
#include "channeltables/transponder_tables.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"
#include "platform/little_endian.h"

int TransponderBlockOpen(TransponderBlock* block) {
  dword systemType = GetSystemType();
  const TransponderFamily* family = TransponderFamilyOf(systemType);
  const FamilyCapacity* capacity = FamilyCapacityOf(systemType);
  byte* records = FIS_vFlashBlockTransponderInfo();
  if (!family || !capacity || !records) return 0;
  block->family = family;
  block->records = records;
  block->recordCount = LeRead(records - TP_COUNT_WORD_SIZE, TP_COUNT_WORD_SIZE);
  block->capacity = capacity->transponders;
  return 1;
}

uint32_t TransponderBlockWalkLength(const TransponderBlock* block) {
  return block->recordCount < block->capacity ? block->recordCount : block->capacity;
}

// No range check: the caller keeps position within the block's capacity.
byte* TransponderBlockRecord(const TransponderBlock* block, uint32_t position) {
  return block->records + (uintptr_t)position * block->family->recordSize;
}

/* On satellite receivers the records are grouped by satellite: the index-th record whose
   satellite byte is sat, met walking from the block's start. */
static byte* GroupedTransponderRecord(const TransponderBlock* block, int sat, int index) {
  uint32_t length = TransponderBlockWalkLength(block);
  int seen = 0;
  for (uint32_t p = 0; p < length; ++p) {
    byte* record = TransponderBlockRecord(block, p);
    if ((int)FieldGet(&block->family->satIndex, record) != sat) continue;
    // With satellite bytes 0, 1, 1, sat 1 and index 1, position 1 only raises seen to 1 and
    // position 2 is returned.
    if (seen == index) return record;
    ++seen;
  }
  return 0;
}

byte* TransponderBlockRecordOf(const TransponderBlock* block, int sat, int index) {
  if (index < 0) return 0;
  if (block->family->systemType == ST_QMXS) return GroupedTransponderRecord(block, sat, index);
  // Here sat plays no part in the lookup.
  if ((uint32_t)index >= block->capacity) return 0;
  return TransponderBlockRecord(block, (uint32_t)index);
}

int TransponderBlockFind(int sat, TransponderMatchFn match, const void* context) {
  int n = FlashTransponderTablesGetTotal(sat);
  TransponderBlock block;
  if (n <= 0 || !TransponderBlockOpen(&block)) return -1;
  const TransponderFamily* family = block.family;
  if (family->systemType != ST_QMXS) {
    uint32_t limit = (uint32_t)n < block.capacity ? (uint32_t)n : block.capacity;
    for (uint32_t i = 0; i < limit; ++i)
      if (match(family, TransponderBlockRecord(&block, i), context)) return (int)i;
    return -1;
  }
  uint32_t length = TransponderBlockWalkLength(&block);
  int index = 0;
  // Stopping at n keeps the result below the satellite's own count, even if more records carry its
  // satellite byte.
  for (uint32_t p = 0; p < length && index < n; ++p) {
    const byte* record = TransponderBlockRecord(&block, p);
    if ((int)FieldGet(&family->satIndex, record) != sat) continue;
    if (match(family, record, context)) return index;
    ++index;
  }
  return -1;
}
