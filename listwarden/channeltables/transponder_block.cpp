#include "channeltables/transponder_block.h"

#include "channeltables/capacities.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"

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

byte* TransponderBlockRecord(const TransponderBlock* block, uint32_t position) {
  return block->records + (uintptr_t)position * block->family->recordSize;
}
