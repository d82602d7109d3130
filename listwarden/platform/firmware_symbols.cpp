#include "platform/firmware_symbols.h"

#include <dlfcn.h>

/* Lazy and global: 5 on the receiver's MIPS C library; the host's flags differ in value. */
enum { RESOLVE_OPEN_MODE = RTLD_LAZY | RTLD_GLOBAL };
#if defined(__mips__)
static_assert(RESOLVE_OPEN_MODE == 5, "the firmware's loader takes 5 for lazy and global");
#endif

void* TryResolve(const char* name) {
  void* handle = dlopen(NULL, RESOLVE_OPEN_MODE);
  if (handle == NULL) return NULL;
  dlerror(); /* forget an error left by an earlier call, so only this lookup is judged */
  void* address = dlsym(handle, name);
  const char* error = dlerror();
  dlclose(handle);
  return error != NULL ? NULL : address;
}

/* The lookup kept in *cache; looked up again while it is still null. */
static void* Cached(void** cache, const char* name) {
  if (*cache == NULL) *cache = TryResolve(name);
  return *cache;
}

/* The current value of a firmware pointer variable, null while the variable is not found. */
static byte* BlockValue(void** cache, const char* name) {
  byte** variable = (byte**)Cached(cache, name);
  return variable != NULL ? *variable : NULL;
}

static void* tvServices, *radioServices, *serviceNames, *providerInfo, *favoriteGroups, *satInfo, *tpInfo;
static void* nTvSvc, *nRadioSvc, *bootReason, *osdMap, *rcvTable, *curRcvTask;
static void* addSvcName, *setProviderName, *deleteTvSvcName, *deleteRadioSvcName, *putDevEvt;

byte* FIS_vFlashBlockTVServices(void) { return BlockValue(&tvServices, "_tvSvc"); }
byte* FIS_vFlashBlockRadioServices(void) { return BlockValue(&radioServices, "_radioSvc"); }
byte* FIS_vFlashBlockServiceName(void) { return BlockValue(&serviceNames, "_svcName"); }
byte* FIS_vFlashBlockProviderInfo(void) { return BlockValue(&providerInfo, "_providerInfo"); }
byte* FIS_vFlashBlockFavoriteGroup(void) { return BlockValue(&favoriteGroups, "_favGrp"); }
byte* FIS_vFlashBlockSatInfo(void) { return BlockValue(&satInfo, "_satInfo"); }
byte* FIS_vFlashBlockTransponderInfo(void) { return BlockValue(&tpInfo, "_tpInfo"); }

FirmwareCount* FIS_vnTvSvc(void) { return (FirmwareCount*)Cached(&nTvSvc, "_nTvSvc"); }
FirmwareCount* FIS_vnRadioSvc(void) { return (FirmwareCount*)Cached(&nRadioSvc, "_nRadioSvc"); }
FirmwareBootReason* FIS_vBootReason(void) { return (FirmwareBootReason*)Cached(&bootReason, "_powerOnSrc"); }
byte* FIS_vOsdMap(void) { return (byte*)Cached(&osdMap, "_osdInfo"); }
RcvTaskWord* FIS_vRCVTable(void) { return (RcvTaskWord*)Cached(&rcvTable, "_rcvTask"); }
dword* FIS_vCurRcvTask(void) { return (dword*)Cached(&curRcvTask, "_curRcvTask"); }

Appl_AddSvcNameFn FIS_fwAppl_AddSvcName(void) {
  return (Appl_AddSvcNameFn)Cached(&addSvcName, "_Z15Appl_AddSvcNamePKc");
}
Appl_SetProviderNameFn FIS_fwAppl_SetProviderName(void) {
  return (Appl_SetProviderNameFn)Cached(&setProviderName, "_Z20Appl_SetProviderNamePc");
}
Appl_DeleteSvcNameFn FIS_fwAppl_DeleteTvSvcName(void) {
  return (Appl_DeleteSvcNameFn)Cached(&deleteTvSvcName, "_Z20Appl_DeleteTvSvcNametb");
}
Appl_DeleteSvcNameFn FIS_fwAppl_DeleteRadioSvcName(void) {
  return (Appl_DeleteSvcNameFn)Cached(&deleteRadioSvcName, "_Z23Appl_DeleteRadioSvcNametb");
}
PutDevEvtFn FIS_fwPutDevEvt(void) { return (PutDevEvtFn)Cached(&putDevEvt, "PutDevEvt"); }
