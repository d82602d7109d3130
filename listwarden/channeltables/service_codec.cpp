#include <string.h>

#include "channeltables/capacities.h"
#include "channeltables/field_table.h"
#include "channeltables/service_fields.h"
#include "channeltables/service_slots.h"
#include "channeltables/service_table.h"
#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"

int FlashServiceGetTuning(int type, int index, byte* satIndex, byte* tuners) {
  const byte* slot = ServiceSlot(type, index);
  if (!slot || !satIndex || !tuners) return 0;
  *satIndex = (byte)FieldGet(&kServiceFields[SVC_ROW_SAT_INDEX], slot);
  *tuners = (byte)FieldGet(&kServiceFields[SVC_ROW_TUNERS], slot);
  return 1;
}

/* Both rows lie in the record's first little-endian word: the satellite number is its byte 0, the
   tuner bits are bits 2 and 3 of its byte 3. The range read takes them from those two bytes. */
static_assert(kServiceFields[SVC_ROW_SAT_INDEX].fwOffset == 0 && kServiceFields[SVC_ROW_SAT_INDEX].fwBytes == 4 &&
                  kServiceFields[SVC_ROW_SAT_INDEX].fwShift == 0 && kServiceFields[SVC_ROW_SAT_INDEX].width == 8,
              "satIndex is byte 0");
static_assert(kServiceFields[SVC_ROW_TUNERS].fwOffset == 0 && kServiceFields[SVC_ROW_TUNERS].fwBytes == 4 &&
                  kServiceFields[SVC_ROW_TUNERS].fwShift == 26 && kServiceFields[SVC_ROW_TUNERS].width == 2,
              "tuners are bits 2-3 of byte 3");

int FlashServiceGetTuningRange(int type, int from, int n, byte* satIndex, byte* tuners) {
  if (from < 0 || n <= 0 || !satIndex || !tuners) return 0;
  const byte* first = ServiceSlot(type, from);
  if (!first) return 0;
  /* ServiceSlot(from) succeeded, so the type, the family and the block are known. */
  int end = FlashServiceGetTotal(type);
  const int capacity = ServiceCapacity(type);
  if (end > capacity) end = capacity;
  if (n > end - from) n = end - from;
  for (int k = 0; k < n; ++k) {
    const byte* p = first + (uintptr_t)k * FW_SERVICE_RECORD_SIZE;
    satIndex[k] = p[0];
    tuners[k] = (byte)((p[3] >> 2) & 3);
  }
  return n;
}

/* Copies at most maxChars characters of a text that starts at offset within a table of size bytes,
   never reading past the table's end; an offset outside the table leaves the field empty. */
static void TableTextCopy(char* field, unsigned maxChars, const byte* table, uint32_t size, uint32_t offset) {
  if (offset >= size) return;
  char text[SERVICE_NAME_CHARS + 1];
  uint32_t available = size - offset;
  unsigned length = 0;
  while (length < maxChars && length < available && table[offset + length] != 0) {
    text[length] = (char)table[offset + length];
    ++length;
  }
  text[length] = 0;
  TextFieldCopy(field, maxChars, text);
}

/* The name offset and provider index come from firmware bytes: both are checked against their
   tables, so a damaged record can never make a read leave the name pool or the provider table. */
static void ServiceTextsDecode(const byte* firmwareRecord, ServiceRecord* record) {
  const FamilyCapacity* capacity = FamilyCapacityOf(GetSystemType());
  if (!capacity) return;
  const byte* pool = FIS_vFlashBlockServiceName();
  if (pool)
    TableTextCopy(record->name, SERVICE_NAME_CHARS, pool, FamilyNamePoolBytes(capacity),
                  LeRead(firmwareRecord + FW_SVC_NAME_OFFSET, 4));
  const byte* providers = FIS_vFlashBlockProviderInfo();
  if (providers) {
    const uint32_t index = LeRead(firmwareRecord + FW_SVC_PROVIDER_OFFSET, 2);
    if (index < FW_PROVIDER_ENTRIES)
      TableTextCopy(record->provider, PROVIDER_NAME_CHARS, providers + index * FW_PROVIDER_ENTRY_SIZE,
                    FW_PROVIDER_ENTRY_SIZE, 0);
  }
}

/* Which table a firmware record lies in and its slot there; 0 when it lies in neither block. */
static int ServiceSlotOf(const byte* firmwareRecord, int* type, uint32_t* slot) {
  uintptr_t address = (uintptr_t)firmwareRecord;
  uintptr_t radio = (uintptr_t)FIS_vFlashBlockRadioServices();
  uintptr_t tv = (uintptr_t)FIS_vFlashBlockTVServices();
  if (radio && address >= radio) {
    *type = SVC_RADIO;
    *slot = (uint32_t)((address - radio) / FW_SERVICE_RECORD_SIZE);
    return 1;
  }
  if (!tv || address < tv) return 0;
  *type = SVC_TV;
  *slot = (uint32_t)((address - tv) / FW_SERVICE_RECORD_SIZE);
  return 1;
}

/* Releases the pool name of the service the slot holds. A slot at or beyond its table's count
   holds no service, only stale bytes whose name offset may now belong to another service. */
static void ServiceReleaseSlotName(const byte* firmwareRecord) {
  int type;
  uint32_t slot;
  if (!ServiceSlotOf(firmwareRecord, &type, &slot)) return;
  if (slot >= (uint32_t)FlashServiceGetTotal(type)) return;
  Appl_DeleteSvcNameFn release = type == SVC_RADIO ? FIS_fwAppl_DeleteRadioSvcName() : FIS_fwAppl_DeleteTvSvcName();
  if (release) release((unsigned short)slot, false);
}

static void ServiceProviderEncode(byte* firmwareRecord, const ServiceRecord* record) {
  Appl_SetProviderNameFn setProvider = FIS_fwAppl_SetProviderName();
  if (!setProvider) return;
  char text[PROVIDER_NAME_CHARS + 1];
  TextFieldCopy(text, PROVIDER_NAME_CHARS, record->provider);
  LeWrite(firmwareRecord + FW_SVC_PROVIDER_OFFSET, 2, setProvider(text));
}

static void ServiceTextsEncode(byte* firmwareRecord, const ServiceRecord* record) {
  Appl_AddSvcNameFn addName = FIS_fwAppl_AddSvcName();
  if (addName) {
    char text[SERVICE_NAME_CHARS + 1];
    TextFieldCopy(text, SERVICE_NAME_CHARS, record->name);
    LeWrite(firmwareRecord + FW_SVC_NAME_OFFSET, 4, addName(text));
  }
  ServiceProviderEncode(firmwareRecord, record);
}

static int ServiceDecodeAll(const byte* firmwareRecord, ServiceRecord* record) {
  if (!firmwareRecord || !record) return 0;
  memset(record, 0, sizeof *record);
  FieldsDecode(kServiceFields, FIELD_COUNT(kServiceFields), firmwareRecord, record);
  ServiceTextsDecode(firmwareRecord, record);
  return 1;
}

static int ServiceEncodeAll(byte* firmwareRecord, const ServiceRecord* record) {
  if (!firmwareRecord || !record) return 0;
  ServiceReleaseSlotName(firmwareRecord);
  memset(firmwareRecord, 0, FW_SERVICE_RECORD_SIZE);
  FieldsEncode(kServiceFields, FIELD_COUNT(kServiceFields), record, firmwareRecord);
  ServiceTextsEncode(firmwareRecord, record);
  return 1;
}

/* The name offset is carried over, so neither the pool nor the name's reference count changes. */
int FlashServiceSetInfoKeepName(int type, int index, const ServiceRecord* record) {
  byte* slot = ServiceSlot(type, index);
  if (!slot || !record) return 0;
  const uint32_t nameOffset = LeRead(slot + FW_SVC_NAME_OFFSET, 4);
  memset(slot, 0, FW_SERVICE_RECORD_SIZE);
  FieldsEncode(kServiceFields, FIELD_COUNT(kServiceFields), record, slot);
  LeWrite(slot + FW_SVC_NAME_OFFSET, 4, nameOffset);
  ServiceProviderEncode(slot, record);
  return 1;
}

int FlashServiceDecode_ST_QMXS(const byte* firmwareRecord, ServiceRecord* record) {
  return ServiceDecodeAll(firmwareRecord, record);
}
int FlashServiceEncode_ST_QMXS(byte* firmwareRecord, const ServiceRecord* record) {
  return ServiceEncodeAll(firmwareRecord, record);
}
int FlashServiceDecode_ST_QMXT(const byte* firmwareRecord, ServiceRecord* record) {
  return ServiceDecodeAll(firmwareRecord, record);
}
int FlashServiceEncode_ST_QMXT(byte* firmwareRecord, const ServiceRecord* record) {
  return ServiceEncodeAll(firmwareRecord, record);
}
int FlashServiceDecode_ST_QMXC(const byte* firmwareRecord, ServiceRecord* record) {
  return ServiceDecodeAll(firmwareRecord, record);
}
int FlashServiceEncode_ST_QMXC(byte* firmwareRecord, const ServiceRecord* record) {
  return ServiceEncodeAll(firmwareRecord, record);
}

int FlashServiceDecode(const byte* firmwareRecord, ServiceRecord* record) {
  switch (GetSystemType()) {
    case ST_QMXS: return FlashServiceDecode_ST_QMXS(firmwareRecord, record);
    case ST_QMXT: return FlashServiceDecode_ST_QMXT(firmwareRecord, record);
    case ST_QMXC: return FlashServiceDecode_ST_QMXC(firmwareRecord, record);
    default: return 0;
  }
}

int FlashServiceEncode(byte* firmwareRecord, const ServiceRecord* record) {
  switch (GetSystemType()) {
    case ST_QMXS: return FlashServiceEncode_ST_QMXS(firmwareRecord, record);
    case ST_QMXT: return FlashServiceEncode_ST_QMXT(firmwareRecord, record);
    case ST_QMXC: return FlashServiceEncode_ST_QMXC(firmwareRecord, record);
    default: return 0;
  }
}
