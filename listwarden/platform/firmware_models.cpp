/* The model records of FirmwareQMX.dat: the running model's family, name and recording slots. */

#include <string.h>

#include "platform/firmware_info.h"
#include "platform/firmware_symbols.h"
#include "platform/little_endian.h"

word ApplID = 0;
dword RCV_TableIndex = 0;
dword LibInitialized = 0;

// In both caches 0 means not known yet, so a family that is missing or 0 is looked up again at
// each call.
static dword cachedSystemType = 0;
static dword cachedRecSlots = 0;

enum { FWDAT_NAME_SIZE = FWDAT_SYSTEM_TYPE_OFFSET - FWDAT_NAME_OFFSET, DEFAULT_REC_SLOTS = 2 };

byte* FirmwareDatFindModel(dword systemId) {
  const byte* records;
  const dword count = FirmwareDatRecordCount();
  if (count == 0 || !LoadFirmwareDat(NULL, &records)) return NULL;
  for (dword i = 0; i < count; ++i) {
    // The count covers only records wholly inside the image, so this address and the fields read
    // from it stay within the block.
    const byte* record = records + i * FWDAT_RECORD_SIZE;
    if (LeRead(record, 2) == systemId) return (byte*)record;
  }
  return NULL;
}

int InitRCVex(void) {
  if (LibInitialized) return 1;
  ApplID = (word)RCV_GetVersion();
  const dword* current = FIS_vCurRcvTask();
  // Without the firmware's symbol the index stays 0, and since the flag below is set anyway, it is
  // not looked up again until FirmwareModelsForget.
  if (current != NULL) RCV_TableIndex = *current;
  LibInitialized = 1;
  return 1;
}

void FirmwareModelsForget(void) {
  ApplID = 0, RCV_TableIndex = 0, LibInitialized = 0;
  cachedSystemType = 0, cachedRecSlots = 0;
}

word GetSysID(void) {
  if (!LibInitialized) InitRCVex();
  return (word)RCV_GetSystemId();
}

dword GetSystemType(void) {
  if (cachedSystemType != 0) return cachedSystemType;
  const byte* record = FirmwareDatFindModel(GetSysID());
  if (record != NULL) cachedSystemType = LeRead(record + FWDAT_SYSTEM_TYPE_OFFSET, 4);
  return cachedSystemType;
}

/* A name that runs into the family field is cut to the name field, so it never reads past it. */
const char* GetBoxelString(dword systemId) {
  // The cast drops the upper bits, which FirmwareDatFindModel would otherwise compare: 0x10005
  // finds the record with ID 5.
  byte* record = FirmwareDatFindModel((word)systemId);
  if (record == NULL) return "???";
  byte* name = record + FWDAT_NAME_OFFSET;
  // The field is 292 - 4 = 288 bytes, so the terminator goes to index 287, in the loaded image
  // itself. The returned name points there too.
  if (memchr(name, 0, FWDAT_NAME_SIZE) == NULL) name[FWDAT_NAME_SIZE - 1] = 0;
  return (const char*)name;
}

dword HDD_NumberOfRECSlots(void) {
  if (cachedRecSlots != 0) return cachedRecSlots;
  const byte* record = FirmwareDatFindModel(GetSysID());
  if (record != NULL) cachedRecSlots = LeRead(record + FWDAT_REC_SLOTS_OFFSET, 4);
  // The default is cached like a real value, so a file that turns up later no longer changes the
  // answer.
  if (cachedRecSlots == 0) cachedRecSlots = DEFAULT_REC_SLOTS;
  return cachedRecSlots;
}
