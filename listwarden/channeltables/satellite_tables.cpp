#include "channeltables/capacities.h"
#include "channeltables/field_table.h"
#include "channeltables/transponder_tables.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"

/* The list ends at the first record with transponder count 0, and at the block's end at the latest. */
static int SatelliteListLength(const byte* block, uint32_t capacity) {
  uint32_t n = 0;
  while (n < capacity && LeRead(block + n * FW_SATELLITE_RECORD_SIZE, 2) != 0) ++n;
  return (int)n;
}

int FlashSatTablesGetTotal(void) {
  const FamilyCapacity* capacity = FamilyCapacityOf(GetSystemType());
  const byte* block = FIS_vFlashBlockSatInfo();
  if (!capacity || !block) return 0;
  if (capacity->systemType != ST_QMXS) return 1;
  return SatelliteListLength(block, capacity->satellites);
}

int FlashSatTablesGetInfo(int sat, SatelliteRecord* record) {
  if (sat < 0 || sat >= FlashSatTablesGetTotal() || !record) return 0;
  dword systemType = GetSystemType();
  const byte* block = FIS_vFlashBlockSatInfo();
  if (!FamilyCapacityOf(systemType) || !block) return 0;
  if (systemType == ST_QMXS) block += (uintptr_t)sat * FW_SATELLITE_RECORD_SIZE;
  return FlashSatTablesDecode(block, record);
}
