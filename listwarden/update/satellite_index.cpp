/*
 * Finds the local satellite by position, trying the recorded index first and then the whole list
 * in order; without a match the recorded index is returned. The record must already be in the
 * buffers.
 */
#include "update/satellite_index.h"

#include "channeltables/transponder_tables.h"
#include "update/update_record.h"

int LocalSatelliteIndex(void) {
  const int recorded = newtransponderTable.satIndex;
  SatelliteRecord candidate;
  if (FlashSatTablesGetInfo(recorded, &candidate) && candidate.position == satTable.position) return recorded;
  const int total = FlashSatTablesGetTotal();
  for (int sat = 0; sat < total; ++sat) {
    if (FlashSatTablesGetInfo(sat, &candidate) && candidate.position == satTable.position) return sat;
  }
  return recorded;
}
