/*
 * Turns a service type and index into the address of its firmware record, and returns null as soon
 * as one check fails.
 */
#include "channeltables/service_slots.h"

#include "channeltables/capacities.h"
#include "channeltables/records.h"
#include "channeltables/service_table.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"

int ServiceCapacity(int type) {
  const FamilyCapacity* capacity = FamilyCapacityOf(GetSystemType());
  if (!capacity) return 0;
  // Any type other than SVC_TV gets the radio capacity; ServiceSlot rejects unknown types
  // beforehand.
  return (int)(type == SVC_TV ? capacity->tvServices : capacity->radioServices);
}

byte* ServiceSlot(int type, int index) {
  if (type != SVC_TV && type != SVC_RADIO) return 0;
  if (index < 0 || index >= FlashServiceGetTotal(type)) return 0;
  if (index >= ServiceCapacity(type)) return 0;
  byte* block = type == SVC_TV ? FIS_vFlashBlockTVServices() : FIS_vFlashBlockRadioServices();
  if (!block) return 0;
  return block + (uintptr_t)index * FW_SERVICE_RECORD_SIZE;
}
