/*
 * Keeps favourites and timers pointing at the same services after FlashServiceMove has shifted the
 * table, since both refer to a service by type and number. Each stored number goes through the
 * same permutation as the records. It must run once per move, as a second pass would shift the
 * numbers again.
 */
#include "channeltables/capacities.h"
#include "channeltables/service_table.h"
#include "platform/firmware_symbols.h"
#include "platform/little_endian.h"

// Two-byte numbers from 12 and one-byte types from 212 leave room for 100 entries in each array.
enum { FAV_NUMBERS_OFFSET = 12, FAV_TYPES_OFFSET = 212, FAV_COUNT_OFFSET = 312 };

/* Where service v stands after the move from `from` to `to`: the permutation the table went through. */
static int MovedServiceNumber(int v, int from, int to) {
  // Moving 2 to 5 gives 2->5, 3->2, 4->3 and 5->4; moving 5 to 2 gives 5->2, 2->3, 3->4 and 4->5.
  // Numbers outside the span stay.
  if (v == from) return to;
  if (from < to && v > from && v <= to) return v - 1;
  if (from > to && v >= to && v < from) return v + 1;
  return v;
}

static void ReindexFavoriteGroup(byte* group, int type, int from, int to) {
  unsigned count = group[FAV_COUNT_OFFSET];
  // The count is a firmware byte and may be as high as 255; the cap keeps the loop inside both
  // arrays.
  if (count > FW_FAVORITE_ENTRIES) count = FW_FAVORITE_ENTRIES;
  for (unsigned e = 0; e < count; ++e) {
    if (group[FAV_TYPES_OFFSET + e] != type) continue;
    byte* number = group + FAV_NUMBERS_OFFSET + 2 * e;
    int v = (int)LeRead(number, 2);
    int moved = MovedServiceNumber(v, from, to);
    if (moved != v) LeWrite(number, 2, (uint32_t)moved);
  }
}

void FlashReindexFavorites(int type, int from, int to) {
  byte* groups = FIS_vFlashBlockFavoriteGroup();
  if (!groups) return;
  for (unsigned g = 0; g < FW_FAVORITE_GROUPS; ++g) {
    byte* group = groups + g * FW_FAVORITE_GROUP_SIZE;
    if (group[0] == 0 || group[FAV_COUNT_OFFSET] == 0) continue;
    ReindexFavoriteGroup(group, type, from, to);
  }
}

void FlashReindexTimers(int type, int from, int to) {
  if (!RCV_Timer_GetTotalNum || !RCV_Timer_GetInfo || !RCV_Timer_Modify) return;
  for (int i = RCV_Timer_GetTotalNum() - 1; i >= 0; --i) {
    RcvTimerInfo timer = {};
    RCV_Timer_GetInfo(i, &timer);
    if (timer.svcType != type) continue;
    int moved = MovedServiceNumber(timer.svcNum, from, to);
    // Timers whose service did not shift are not written back.
    if (moved == timer.svcNum) continue;
    timer.svcNum = (word)moved;
    RCV_Timer_Modify(i, &timer);
  }
}
