#include <string.h>

#include "channeltables/capacities.h"
#include "channeltables/transponder_block.h"
#include "channeltables/transponder_tables.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"
#include "platform/little_endian.h"

enum { MAX_TP_RECORD_SIZE = 16 };

static uint32_t SatelliteTpCount(const byte* satellites, int sat) {
  return LeRead(satellites + (uintptr_t)sat * FW_SATELLITE_RECORD_SIZE, 2);
}

/* Satellite receivers: makes room after the last record of the satellite's group by moving the
   groups above it up by one record. Gives the free slot, or -1 (moving nothing) when the groups do
   not add up to the record count or the block has no room. */
static int GroupedMakeRoom(const TransponderBlock* block, const byte* satellites, int sat) {
  int satelliteCount = FlashSatTablesGetTotal();
  uint32_t total = 0, slot = 0;
  for (int s = 0; s < satelliteCount; ++s) {
    total += SatelliteTpCount(satellites, s);
    if (s == sat) slot = total;
  }
  if (total != block->recordCount || total >= block->capacity) return -1;
  byte* at = TransponderBlockRecord(block, slot);
  memmove(at + block->family->recordSize, at, (size_t)(total - slot) * block->family->recordSize);
  return (int)slot;
}

static int TransponderMakeRoom(const TransponderBlock* block, const byte* satellites, int sat,
                                     const TransponderRecord* record, uint32_t tpCount) {
  if (tpCount >= TP_PER_SATELLITE_LIMIT) return -1;
  if (block->family->systemType != ST_QMXS) return tpCount < block->capacity ? (int)tpCount : -1;
  if (record->satIndex != sat) return -1;
  return GroupedMakeRoom(block, satellites, sat);
}

/* The record is encoded first, so that every check is done before a firmware byte changes. */
int FlashTransponderTablesAdd(int sat, const TransponderRecord* record) {
  if (sat < 0 || sat >= FlashSatTablesGetTotal() || !record) return -1;
  TransponderBlock block;
  byte* satellites = FIS_vFlashBlockSatInfo();
  if (!TransponderBlockOpen(&block) || !satellites) return -1;
  byte encoded[MAX_TP_RECORD_SIZE];
  if (!TransponderEncodeWith(block.family, encoded, record)) return -1;

  byte* satellite = satellites + (block.family->systemType == ST_QMXS ? (uintptr_t)sat * FW_SATELLITE_RECORD_SIZE : 0);
  uint32_t tpCount = LeRead(satellite, 2);
  int slot = TransponderMakeRoom(&block, satellites, sat, record, tpCount);
  if (slot < 0) return -1;
  memcpy(TransponderBlockRecord(&block, (uint32_t)slot), encoded, block.family->recordSize);
  LeWrite(block.records - TP_COUNT_WORD_SIZE, TP_COUNT_WORD_SIZE, block.recordCount + 1);
  LeWrite(satellite, 2, tpCount + 1);
  return (int)tpCount;
}
