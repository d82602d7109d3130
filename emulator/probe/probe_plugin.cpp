// A probe plug-in: loaded like a real one, it calls the platform's services from a shared object
// and prints what it saw, so the emulator's binding of the Linux calls and symbols is checked
// apart from Listwarden. Built like the plug-in: no exceptions, no RTTI, libc and libdl only.

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/firmware_exports.h"
#include "platform/rcv_api.h"

namespace {

void report_uptime() {
  FILE* file = fopen("/proc/uptime", "r");
  char line[64] = "none";
  if (file != nullptr) {
    if (fgets(line, sizeof line, file) == nullptr) line[0] = '\0';
    fclose(file);
  }
  RCV_Print("probe uptime: %s", line);
}

void report_folder() {
  void* self = dlopen(nullptr, RTLD_LAZY | RTLD_GLOBAL);
  const RcvTaskWord* table = self != nullptr ? static_cast<const RcvTaskWord*>(dlsym(self, "_rcvTask")) : nullptr;
  const uint32_t* index = self != nullptr ? static_cast<const uint32_t*>(dlsym(self, "_curRcvTask")) : nullptr;
  if (table == nullptr || index == nullptr) {
    RCV_Print("probe folder: no plug-in table\n");
  } else {
    const RcvTaskWord* record = reinterpret_cast<const RcvTaskWord*>(table[*index * RCV_TASK_WORDS + RCV_TASK_FOLDER_WORD]);
    RCV_Print("probe folder: %s\n", reinterpret_cast<const char*>(record[RCV_FOLDER_PATH_WORD]));
  }
  if (self != nullptr) dlclose(self);
}

dword probe_main() {
  RCV_Hdd_ChangeDir("/ProgramFiles");
  report_folder();
  report_uptime();
  RCV_Print("probe shell: %d\n", system("echo probe-shell-output; exit 4") >> 8);
  return 1;
}

dword probe_handler(dword event, dword param1, dword) {
  if ((event & 0xFFFF) == RCV_EVT_KEY && param1 == 1) RCV_Exit();
  return param1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) dword __RCV_Init_(RcvTaskWord* record) {
  record[0] = reinterpret_cast<RcvTaskWord>(&probe_main);
  record[1] = reinterpret_cast<RcvTaskWord>(&probe_handler);
  return 0;
}
