#ifndef LISTWARDEN_PLATFORM_FIRMWARE_EXPORTS_H
#define LISTWARDEN_PLATFORM_FIRMWARE_EXPORTS_H

/*
 * Layout facts of the firmware's exported symbols, shared by the plug-in (which finds them by name
 * with dlopen(NULL)/dlsym) and the emulator (which defines and exports them).
 *
 *   "_tvSvc", "_radioSvc", "_svcName", "_providerInfo", "_favGrp", "_satInfo", "_tpInfo"
 *        pointer variables holding the address of a channel-table block (null when absent)
 *   "_nTvSvc", "_nRadioSvc"      16-bit service counts
 *   "_powerOnSrc"                16-bit boot reason (BOOT_REASON_USER or BOOT_REASON_TIMER)
 *   "_osdInfo"                   OSD region table, RCV_OSD_ENTRY_SIZE bytes a region
 *   "_rcvTask"                   plug-in table, RCV_TASK_WORDS machine words an entry
 *   "_curRcvTask"                32-bit index of the running plug-in in that table
 *   "PutDevEvt"                  FirmwarePutDevEvt, a C function
 *   "_Z15Appl_AddSvcNamePKc"     FirmwareAddSvcName: name offset in the pool
 *   "_Z20Appl_SetProviderNamePc" FirmwareSetProviderName: provider index
 *   "_Z20Appl_DeleteTvSvcNametb", "_Z23Appl_DeleteRadioSvcNametb"
 *                                FirmwareDeleteSvcName (service slot, flag)
 *
 * The emulator defines these symbols with the types below, so a change on either side is a
 * compile error there.
 */

#include <stdint.h>

#include "platform/rcv_api.h"

enum {
  /* One plug-in table entry is 11 machine words: 44 bytes on the receiver's 32-bit CPU. */
  RCV_TASK_WORDS = 11,
  RCV_TASK_HANDLER_WORD = 5, /* byte offset 20: the plug-in's event handler */
  RCV_TASK_FOLDER_WORD = 10, /* byte offset 40: pointer to the plug-in's folder record */
  RCV_FOLDER_PATH_WORD = 1,  /* byte offset 4 of the folder record: its Linux path below /mnt/hd */

  RCV_OSD_ENTRY_SIZE = 16, /* one region in the OSD region table */
  RCV_OSD_WIDTH_OFFSET = 4 /* the region's width, unsigned 16-bit */
};

typedef uintptr_t RcvTaskWord;

/* Values of "_powerOnSrc". */
enum { BOOT_REASON_USER = 1, BOOT_REASON_TIMER = 2 };

/* The device event that powers the receiver down. */
enum { SHUTDOWN_EVENT = 0xEF00 };

/* "_nTvSvc", "_nRadioSvc" and "_powerOnSrc". */
typedef word FirmwareCount;
typedef word FirmwareBootReason;

/* The firmware's functions: the device event queue and the name-pool and provider calls. */
typedef dword FirmwarePutDevEvt(word event, dword value);
typedef dword FirmwareAddSvcName(const char* name);
typedef dword FirmwareSetProviderName(char* name);
typedef void FirmwareDeleteSvcName(unsigned short slot, bool flag);

#endif
