// The firmware's timer list behind RCV_Timer_GetTotalNum, RCV_Timer_GetInfo and RCV_Timer_Modify.
// A modification must name an existing timer and an existing service of a known type.

#include "firmware_state.h"
#include "receiver.h"

namespace {

using rcvemu::firmware::detail::state;

int timer_get_total_num() { return static_cast<int>(state().timers.size()); }

bool timer_exists(int index) { return index >= 0 && static_cast<std::size_t>(index) < state().timers.size(); }

int timer_get_info(int index, RcvTimerInfo* info) {
  if (!timer_exists(index) || info == nullptr) return 0;
  *info = state().timers[static_cast<std::size_t>(index)];
  return 1;
}

int timer_modify(int index, const RcvTimerInfo* info) {
  if (!timer_exists(index) || info == nullptr) return 0;
  if (info->svcNum >= rcvemu::firmware::detail::service_count(info->svcType)) {
    rcvemu::console_write("RCV_Timer_Modify: timer " + std::to_string(index) + " refused, no service " +
                          std::to_string(info->svcNum) + " of type " + std::to_string(info->svcType) + "\n");
    return 0;
  }
  state().timers[static_cast<std::size_t>(index)] = *info;
  return 1;
}

}  // namespace

extern "C" {
int (*RCV_Timer_GetTotalNum)(void) = timer_get_total_num;
int (*RCV_Timer_GetInfo)(int, RcvTimerInfo*) = timer_get_info;
int (*RCV_Timer_Modify)(int, const RcvTimerInfo*) = timer_modify;
}
