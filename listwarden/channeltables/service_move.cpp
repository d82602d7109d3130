#include <string.h>

#include "channeltables/capacities.h"
#include "channeltables/service_slots.h"
#include "channeltables/service_table.h"

/* The services between the two places shift by one slot as whole firmware records, name offsets
   and provider indices included: the names stay exactly as the firmware holds them (it may hold
   longer names than a decode returns), and the name pool is not touched. */
int FlashServiceMove(int type, int from, int to) {
  int total = FlashServiceGetTotal(type);
  if (type > 1 || from < 0 || to < 0 || from >= total || to >= total) return 0;
  if (from == to) return 1;
  byte* source = ServiceSlot(type, from);
  byte* target = ServiceSlot(type, to);
  if (!source || !target) return 0;

  byte saved[FW_SERVICE_RECORD_SIZE];
  memcpy(saved, source, sizeof saved);
  if (from < to)
    memmove(source, source + FW_SERVICE_RECORD_SIZE, (size_t)(to - from) * FW_SERVICE_RECORD_SIZE);
  else
    memmove(target + FW_SERVICE_RECORD_SIZE, target, (size_t)(from - to) * FW_SERVICE_RECORD_SIZE);
  memcpy(target, saved, sizeof saved);

  FlashReindexFavorites(type, from, to);
  FlashReindexTimers(type, from, to);
  return 1;
}
