#ifndef LISTWARDEN_PLATFORM_FIRMWARE_INFO_H
#define LISTWARDEN_PLATFORM_FIRMWARE_INFO_H

/* FirmwareQMX.dat: the receiver model, its family, name, recording slots, remote type, compile date. */

#include "platform/rcv_api.h"

enum { ST_NONE = 0, ST_QMXS = 5, ST_QMXT = 6, ST_QMXC = 7 };

enum {
  FWDAT_MAGIC = 0x12345678,
  FWDAT_HEADER_SIZE = 20,
  FWDAT_RECORD_SIZE = 348,
  FWDAT_NAME_OFFSET = 4,
  FWDAT_SYSTEM_TYPE_OFFSET = 292,
  FWDAT_REMOTE_TYPE_OFFSET = 320,
  FWDAT_REC_SLOTS_OFFSET = 324
};

extern word ApplID;
extern dword RCV_TableIndex;
extern dword LibInitialized;

int LoadFirmwareDat(const byte** header, const byte** records);
/* The number of model records that lie wholly inside the loaded image (0 without one). */
dword FirmwareDatRecordCount(void);
word GetSysID(void);
int InitRCVex(void);
dword GetSystemType(void);
const char* GetBoxelString(dword systemId);
dword HDD_NumberOfRECSlots(void);
word FirmwareDatMJD(void);
/* The first model record (in file order) whose 16-bit system ID equals systemId, which is compared
   whole, so a value with bits above the low 16 never matches; null when there is none or no file. */
byte* FirmwareDatFindModel(dword systemId);
/* Forgets the image and the model values taken from it, as a newly loaded plug-in starts. The
   image's memory is the receiver's that gave it and is not freed here. */
void FirmwareInfoForget(void);
void FirmwareModelsForget(void);

#endif
