#ifndef LISTWARDEN_CORE_ENTRY_H
#define LISTWARDEN_CORE_ENTRY_H

/* Registration, the main function and the event handler; the event prelude's values. */

#include "platform/firmware_exports.h"
#include "platform/rcv_api.h"

extern "C" {
/* Stores RCV_Main in the record's first machine word and RCV_EventHandler in the second; gives 0. */
__attribute__((visibility("default"))) dword __RCV_Init_(RcvTaskWord* record);
/* Runs the whole start-up; gives 1 on every path. */
__attribute__((visibility("default"))) dword RCV_Main(void);
/* One event: 0 consumes it, param1 hands it back to the receiver. */
__attribute__((visibility("default"))) dword RCV_EventHandler(dword event, dword param1, dword param2);
}

/* The program's name as the identification and the start line carry it. */
#define LISTWARDEN_PROGRAM_NAME "Listwarden 1.1"

/* 0 = started by a timer and no user key seen yet, 1 = a user is present. */
extern dword usetype;
/* Index of the last TV service (TV count - 1), refreshed by every idle step. */
extern int32_t totalchannels;

/* Read afresh at the start of every event. */
extern dword state;
extern dword subState;
extern int serviceType;
extern int serviceNumber;

#endif
