#ifndef LISTWARDEN_PLATFORM_FIRMWARE_SYMBOLS_H
#define LISTWARDEN_PLATFORM_FIRMWARE_SYMBOLS_H

/* Accessors for the firmware's exported symbols, found by name at run time. Each keeps its lookup
   and looks again while it has found nothing; null means not available. */

#include "platform/firmware_exports.h"
#include "platform/rcv_api.h"

void* TryResolve(const char* name);

/* Block accessors: the current value of the firmware's pointer variable. */
byte* FIS_vFlashBlockTVServices(void);
byte* FIS_vFlashBlockRadioServices(void);
byte* FIS_vFlashBlockServiceName(void);
byte* FIS_vFlashBlockProviderInfo(void);
byte* FIS_vFlashBlockFavoriteGroup(void);
byte* FIS_vFlashBlockSatInfo(void);
byte* FIS_vFlashBlockTransponderInfo(void);

/* Address accessors. */
FirmwareCount* FIS_vnTvSvc(void);
FirmwareCount* FIS_vnRadioSvc(void);
FirmwareBootReason* FIS_vBootReason(void);
byte* FIS_vOsdMap(void);
RcvTaskWord* FIS_vRCVTable(void);
dword* FIS_vCurRcvTask(void);

typedef FirmwareAddSvcName* Appl_AddSvcNameFn;
typedef FirmwareSetProviderName* Appl_SetProviderNameFn;
typedef FirmwareDeleteSvcName* Appl_DeleteSvcNameFn;
typedef FirmwarePutDevEvt* PutDevEvtFn;

Appl_AddSvcNameFn FIS_fwAppl_AddSvcName(void);
Appl_SetProviderNameFn FIS_fwAppl_SetProviderName(void);
Appl_DeleteSvcNameFn FIS_fwAppl_DeleteTvSvcName(void);
Appl_DeleteSvcNameFn FIS_fwAppl_DeleteRadioSvcName(void);
PutDevEvtFn FIS_fwPutDevEvt(void);

#endif
