#include "channeltables/capacities.h"
#include "channeltables/transponder_tables.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"
#include "platform/little_endian.h"

static int SatelliteCountIsZero(const byte* block, uint32_t n) {
  const byte* record = block + (uintptr_t)n * FW_SATELLITE_RECORD_SIZE;
  return record[0] == 0 && record[1] == 0;
}

/* The list ends at the first record with transponder count 0, and at the block's end at the latest. */
static int SatelliteListLength(const byte* block, uint32_t capacity) {
  uint32_t n = 0;
  while (n < capacity && !SatelliteCountIsZero(block, n)) ++n;
  return (int)n;
}

/* Whether satellite sat is in the list, that is sat < SatelliteListLength: no record up to sat
   ends the list. Walks only as far as sat, since every service and transponder read asks this. */
static int SatelliteListHolds(const byte* block, uint32_t capacity, int sat) {
  if (sat < 0 || (uint32_t)sat >= capacity) return 0;
  for (uint32_t n = 0; n <= (uint32_t)sat; ++n)
    if (SatelliteCountIsZero(block, n)) return 0;
  return 1;
}

int FlashSatTablesGetTotal(void) {
  const FamilyCapacity* capacity = FamilyCapacityOf(GetSystemType());
  const byte* block = FIS_vFlashBlockSatInfo();
  if (!capacity || !block) return 0;
  if (capacity->systemType != ST_QMXS) return 1;
  return SatelliteListLength(block, capacity->satellites);
}

/* 1 when sat < FlashSatTablesGetTotal (). */
static int SatelliteExists(int sat) {
  const FamilyCapacity* capacity = FamilyCapacityOf(GetSystemType());
  const byte* block = FIS_vFlashBlockSatInfo();
  if (!capacity || !block || sat < 0) return 0;
  if (capacity->systemType != ST_QMXS) return sat == 0;
  return SatelliteListHolds(block, capacity->satellites, sat);
}

int FlashSatTablesGetInfo(int sat, SatelliteRecord* record) {
  if (!SatelliteExists(sat) || !record) return 0;
  dword systemType = GetSystemType();
  const byte* block = FIS_vFlashBlockSatInfo();
  if (!FamilyCapacityOf(systemType) || !block) return 0;
  if (systemType == ST_QMXS) block += (uintptr_t)sat * FW_SATELLITE_RECORD_SIZE;
  return FlashSatTablesDecode(block, record);
}

/* Every family keeps the count as the 16-bit word at the start of the satellite's record. */
int SatelliteTpCount(int sat) {
  if (!SatelliteExists(sat)) return 0;
  const byte* block = FIS_vFlashBlockSatInfo();
  if (GetSystemType() == ST_QMXS) block += (uintptr_t)sat * FW_SATELLITE_RECORD_SIZE;
  return (int)LeRead(block, 2);
}
