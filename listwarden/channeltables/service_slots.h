#ifndef LISTWARDEN_CHANNELTABLES_SERVICE_SLOTS_H
#define LISTWARDEN_CHANNELTABLES_SERVICE_SLOTS_H

/* Where a service's 32-byte firmware record lies, after the checks every service access makes. */

#include "platform/rcv_api.h"

/* The firmware record of service index of the type's table, or null unless the type is 0 or 1,
   0 <= index < the table's count, the system type is known, the block is available and the index
   lies inside the block's capacity. */
byte* ServiceSlot(int type, int index);
/* Index of the first service from `from` on whose three keys match, -1 if none. */
int ServiceKeysFindFrom(int type, word serviceId, word pmtPid, word pcrPid, int from);
/* The number of records the type's block holds on this family; 0 for an unknown family. */
int ServiceCapacity(int type);

#endif
