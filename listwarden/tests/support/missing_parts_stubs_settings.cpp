// TEMPORARY stubs for emulator calls still being written; each goes when the real one lands.

#include "platform/rcv_api.h"

namespace {
dword stub_system_id() { return 0; }
int stub_channel_pair(int* first, int* second) {
  if (first != nullptr) *first = 0;
  if (second != nullptr) *second = 0;
  return 0;
}
int stub_timer_count() { return 0; }
int stub_timer_get(int, RcvTimerInfo*) { return 0; }
int stub_timer_modify(int, const RcvTimerInfo*) { return 0; }
}  // namespace

extern "C" {
// TEMPORARY: the emulator's system ID (tests replace the pointer with their own function).
__attribute__((weak)) dword (*RCV_GetSystemId)(void) = &stub_system_id;
// TEMPORARY: the emulator's channels and timers.
__attribute__((weak)) int (*RCV_Channel_GetCurrent)(int*, int*) = &stub_channel_pair;
__attribute__((weak)) int (*RCV_Channel_GetTotalNum)(int*, int*) = &stub_channel_pair;
__attribute__((weak)) int (*RCV_Timer_GetTotalNum)(void) = &stub_timer_count;
__attribute__((weak)) int (*RCV_Timer_GetInfo)(int, RcvTimerInfo*) = &stub_timer_get;
__attribute__((weak)) int (*RCV_Timer_Modify)(int, const RcvTimerInfo*) = &stub_timer_modify;
}
