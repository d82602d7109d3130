/* What the platform expects of every plug-in besides its entry points: the identification
   records, and the runtime functions the firmware's libraries would otherwise supply. Built into
   the shared object only. */

#include <stddef.h>

#include "build_settings.h"
#include "core/entry.h"
#include "platform/plugin_header.h"
#include "platform/rcv_api.h"

#define EXPORTED extern "C" __attribute__((visibility("default"), used))

EXPORTED const char RCV_ProgramName[64] = LISTWARDEN_PROGRAM_NAME;
EXPORTED const char RCV_Description[128] = "f\xFCr QMX / for QMX";
EXPORTED const char RCV_BuildDate[64] = LISTWARDEN_BUILD_DATE;
EXPORTED const dword RCV_PluginId = LISTWARDEN_PLUGIN_ID;
EXPORTED const char RCV_Author[64] = "Listwarden developers";
EXPORTED const RcvPluginHeader RCV_Header = {RCV_PLUGIN_MAGIC, RCV_PLUGIN_LAYOUT_VERSION, LISTWARDEN_PLUGIN_ID,
                                              sizeof(RcvPluginHeader), {0}};

/* A plug-in never ends itself this way; it waits for the platform to unload it. */
extern "C" __attribute__((noreturn)) void abort(void) {
  for (;;) RCV_Sleep(1000);
}

/* Old compilers' operator new; the asm label gives it the name the compiler reserves. */
extern "C" void* PluginBuiltinNew(size_t size) __asm__("__builtin_new");
extern "C" void* PluginBuiltinNew(size_t size) {
  RCV_Print("__builtin_new. size=%d\n", (int)size);
  return RCV_MemAlloc((dword)size);
}

/* Linked without the start files, the plug-in brings its own (empty) initialiser and finaliser. */
EXPORTED void _init(void) {}
EXPORTED void _finit(void) {}
