// A plug-in with every entry point but a header whose magic is wrong: the loader must refuse it
// before __RCV_Init_ or RCV_Main runs.

#include "platform/firmware_exports.h"
#include "platform/plugin_header.h"
#include "platform/rcv_api.h"

#define EXPORTED extern "C" __attribute__((visibility("default"), used))

EXPORTED const char RCV_ProgramName[64] = "Bad header";
EXPORTED const RcvPluginHeader RCV_Header = {"RCVAPX\0", RCV_PLUGIN_LAYOUT_VERSION, 1, sizeof(RcvPluginHeader), {0}};

static dword BadMain(void) {
  RCV_Print("bad header: main ran\n");
  return 1;
}

static dword BadHandler(dword, dword param1, dword) { return param1; }

EXPORTED dword __RCV_Init_(RcvTaskWord* record) {
  RCV_Print("bad header: init ran\n");
  record[0] = (RcvTaskWord)&BadMain;
  record[1] = (RcvTaskWord)&BadHandler;
  return 0;
}
