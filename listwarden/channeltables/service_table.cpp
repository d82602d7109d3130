#include "channeltables/service_table.h"

#include "channeltables/capacities.h"
#include "channeltables/service_fields.h"
#include "channeltables/service_slots.h"
#include "platform/firmware_symbols.h"

int FlashServiceGetTotal(int type) {
  int tv = 0, radio = 0;
  if (!RCV_Channel_GetTotalNum) return 0;
  RCV_Channel_GetTotalNum(&tv, &radio);
  return type == SVC_TV ? tv : radio;
}

int FlashServiceGetInfo(int type, int index, ServiceRecord* record) {
  byte* slot = ServiceSlot(type, index);
  if (!slot || !record) return 0;
  return FlashServiceDecode(slot, record);
}

int FlashServiceSetInfo(int type, int index, const ServiceRecord* record) {
  byte* slot = ServiceSlot(type, index);
  if (!slot || !record) return 0;
  return FlashServiceEncode(slot, record);
}

/* Compares the keys straight from the firmware records, through their rows, without decoding them. */
int ServiceKeysFindFrom(int type, word serviceId, word pmtPid, word pcrPid, int from) {
  const byte* first = ServiceSlot(type, 0);
  if (!first || from < 0) return -1;
  int total = FlashServiceGetTotal(type);
  int capacity = ServiceCapacity(type);
  if (total > capacity) total = capacity;
  for (int i = from; i < total; ++i) {
    const byte* p = first + (uintptr_t)i * FW_SERVICE_RECORD_SIZE;
    if (FieldGet(&kServiceFields[SVC_ROW_SERVICE_ID], p) == serviceId &&
        FieldGet(&kServiceFields[SVC_ROW_PMT_PID], p) == pmtPid && FieldGet(&kServiceFields[SVC_ROW_PCR_PID], p) == pcrPid)
      return i;
  }
  return -1;
}

/* Decodes only the match. */
int FlashServiceFind(int type, word serviceId, word pmtPid, word pcrPid, ServiceRecord* record) {
  const int i = ServiceKeysFindFrom(type, serviceId, pmtPid, pcrPid, 0);
  if (i == -1) return -1;
  if (record && !FlashServiceGetInfo(type, i, record)) return -1;
  return i;
}

/* The new slot is written before the count is raised, so a failed write leaves the count as it
   was and the encode releases no name for the slot, which held no service. */
int FlashServiceAdd(int type, const ServiceRecord* record) {
  int n = FlashServiceGetTotal(type);
  if (type != SVC_TV && type != SVC_RADIO) return 0;
  word* count = type == SVC_TV ? FIS_vnTvSvc() : FIS_vnRadioSvc();
  byte* block = type == SVC_TV ? FIS_vFlashBlockTVServices() : FIS_vFlashBlockRadioServices();
  if (!record || !count || !block || n < 0 || n >= ServiceCapacity(type) || n >= 0xFFFF) return 0;
  if (!FlashServiceEncode(block + (uintptr_t)n * FW_SERVICE_RECORD_SIZE, record)) return 0;
  *count = (word)(n + 1);
  return 1;
}
