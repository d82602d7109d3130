/*
 * Holds the known-satellite list and searches it by position alone; the name is only logged, so a
 * satellite spelled differently still matches by its position.
 */
#include "update/apply.h"
#include "core/log.h"

KnownSatellite satellite[KNOWN_SATELLITES];
int32_t totalsats = 0;

int FindSat(const char* name, word position) {
  for (int32_t i = 0; i < totalsats; ++i) {
    WriteLogF("Compare: %.15s (%u) with %s (%u)", name, (unsigned)position, satellite[i].name,
              (unsigned)satellite[i].position);
    if (satellite[i].position == position) {
      WriteLog("Satellite found");
      return 1;
    }
  }
  WriteLog("Satellite not found");
  return 0;
}
