// TEMPORARY: weak stand-ins for platform calls whose emulator side has not landed yet, so that
// the plug-in tests link. Each goes as soon as the real definition exists.

#include "platform/rcv_api.h"

namespace {
int NoCurrentService(int* type, int* number) {
  if (type != nullptr) *type = 0;
  if (number != nullptr) *number = 0;
  return 0;
}
int NoServices(int* tv, int* radio) {
  if (tv != nullptr) *tv = 0;
  if (radio != nullptr) *radio = 0;
  return 0;
}
int NoTimers() { return 0; }
int NoTimerInfo(int, RcvTimerInfo*) { return 0; }
int NoTimerModify(int, const RcvTimerInfo*) { return 0; }
}  // namespace

extern "C" {
__attribute__((weak)) int (*RCV_Channel_GetCurrent)(int*, int*) = NoCurrentService;
__attribute__((weak)) int (*RCV_Channel_GetTotalNum)(int*, int*) = NoServices;
__attribute__((weak)) int (*RCV_Timer_GetTotalNum)(void) = NoTimers;
__attribute__((weak)) int (*RCV_Timer_GetInfo)(int, RcvTimerInfo*) = NoTimerInfo;
__attribute__((weak)) int (*RCV_Timer_Modify)(int, const RcvTimerInfo*) = NoTimerModify;
}
