#ifndef LISTWARDEN_PLATFORM_SYSTEM_SERVICES_H
#define LISTWARDEN_PLATFORM_SYSTEM_SERVICES_H

/* Boot reason, uptime, power-down, checked allocation, terminal output, weekday names. */

#include "platform/firmware_exports.h"
#include "platform/rcv_api.h"

extern const char WDString[7][4];
extern char puffer[1024];

word BootReason(void);
/* Hundredths of a second since Linux started; 0 on any failure. */
dword GetUptime(void);
/* The first number of a /proc/uptime line (seconds) in hundredths, parsed in the "C" numeric
   locale and the caller's locale put back; 0 when the line holds no number. */
dword UptimeFromText(const char* line);
dword Shutdown(dword event);
dword PutDevEvent(dword event, dword param);
void* RCV_MemAlloc_Chk(const char* caller, dword size);
void PrintNet(const char* text);
/* Low 8 bits: 0 = "Mon" .. 6 = "Sun"; 7 to 255 give "???". */
const char* DayOfWeek(dword weekday);

#endif
