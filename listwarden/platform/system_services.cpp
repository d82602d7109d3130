/*
 * Wraps services of the firmware and its Linux system for the rest of the plug-in. The boot reason
 * and device events go through symbols looked up at run time, and give 0 when the symbol is not
 * found. Uptime is read as text from /proc/uptime and turned into hundredths of a second. A failed
 * allocation is reported through the shared text buffer to a terminal, and the caller still gets
 * the null.
 */
#include "platform/system_services.h"

#include <locale.h>
#include <stdio.h>
#include <string.h>

#include "platform/firmware_symbols.h"

const char WDString[7][4] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
char puffer[1024];

enum { UPTIME_LINE_SIZE = 4096, LOCALE_NAME_SIZE = 256, TERMINAL_COUNT = 20 };

word BootReason(void) {
  const word* reason = FIS_vBootReason();
  return reason != NULL ? *reason : 0;
}

/* Seconds to hundredths, truncated toward zero; 2^32 hundredths and more wrap around. Values no
   uptime can have (negative, not a number, beyond 64 bits) give 0. */
static dword HundredthsFromSeconds(double seconds) {
  const double hundredths = seconds * 100.0;
  // The negated test also catches not-a-number, which fails every comparison. The upper bound is
  // 2^64, beyond which the cast below is undefined. For example, 12.345 seconds gives 1234.
  if (!(hundredths >= 0.0) || hundredths >= 18446744073709551616.0) return 0;
  return (dword)(uint64_t)hundredths;
}

dword UptimeFromText(const char* line) {
  char previous[LOCALE_NAME_SIZE];
  const char* current = setlocale(LC_NUMERIC, NULL);
  /* The plug-in runs inside the firmware's process: put its numeric locale back as it was. */
  const int restore = current != NULL && strlen(current) < sizeof previous;
  if (restore) {
    // Copied because a later setlocale call may overwrite the string it returned.
    memcpy(previous, current, strlen(current) + 1);
    // The "C" locale makes the point the decimal sign. Under a locale with a decimal comma,
    // "12.34" would be read as 12.
    setlocale(LC_NUMERIC, "C");
  }
  double seconds = 0;
  const int parsed = sscanf(line, "%lf", &seconds);
  if (restore) setlocale(LC_NUMERIC, previous);
  return parsed == 1 ? HundredthsFromSeconds(seconds) : 0;
}

dword GetUptime(void) {
  FILE* file = fopen("/proc/uptime", "r");
  if (file == NULL) return 0;
  char line[UPTIME_LINE_SIZE];
  dword uptime = 0;
  if (fgets(line, sizeof line, file) != NULL) uptime = UptimeFromText(line);
  fclose(file);
  return uptime;
}

dword PutDevEvent(dword event, dword param) {
  const PutDevEvtFn putDevEvt = FIS_fwPutDevEvt();
  if (putDevEvt == NULL) return 0;
  return putDevEvt((word)(event & 0xFFFF), param);
}

dword Shutdown(dword event) { return PutDevEvent(event, 0); }

void PrintNet(const char* text) {
  for (int n = 0; n < TERMINAL_COUNT; ++n) {
    char device[32];
    snprintf(device, sizeof device, "/dev/pts/%d", n);
    // Mode "r+" does not create a missing file. The text goes only to the first of the terminals 0
    // to 19 that opens.
    FILE* terminal = fopen(device, "r+");
    if (terminal == NULL) continue;
    fputs(text, terminal);
    fclose(terminal);
    return;
  }
}

void* RCV_MemAlloc_Chk(const char* caller, dword size) {
  void* memory = RCV_MemAlloc(size);
  if (memory == NULL) {
    snprintf(puffer, sizeof puffer, "RCV_MemAlloc_Chk Warning: RCV_MemAlloc(%d) returned NULL pointer @ %s\n",
             (int)size, caller != NULL ? caller : "");
    PrintNet(puffer);
  }
  return memory;
}

const char* DayOfWeek(dword weekday) {
  // Only the low byte counts, with Monday as 0: 0x106 becomes 6, "Sun".
  const dword day = weekday & 0xFF;
  return day < 7 ? WDString[day] : "???";
}
