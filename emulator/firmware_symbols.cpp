// The firmware's exported variables and functions owned by the core: the boot reason, the plug-in
// table with the running plug-in's index, and the device-event function used to power down.

#include <cstring>

#include "receiver_state.h"

namespace {
// Index 1, not 0, so that a plug-in that ignores _curRcvTask reads an empty entry.
constexpr uint32_t kRunningTask = 1;
constexpr int kTaskEntries = 3;
constexpr uint16_t kPowerDownEvent = 0xEF00;
}  // namespace

extern "C" {
uint16_t _powerOnSrc = 0;
RcvTaskWord _rcvTask[kTaskEntries * RCV_TASK_WORDS] = {};
uint32_t _curRcvTask = kRunningTask;

// The firmware's device event queue; only the power-down event has an effect here.
dword PutDevEvt(word event, dword value) {
  auto* state = rcvemu::detail::active();
  if (state == nullptr) return 0;
  char line[96];
  std::snprintf(line, sizeof line, "PutDevEvt(0x%04X, %u)\n", static_cast<unsigned>(event),
                static_cast<unsigned>(value));
  rcvemu::detail::append_console(line);
  if (event == kPowerDownEvent) state->poweredDown = true;
  return 1;
}
}

namespace rcvemu::detail {

RcvTaskWord* running_task_entry() { return &_rcvTask[_curRcvTask * RCV_TASK_WORDS]; }

void reset_firmware_symbols(BootReason boot) {
  std::memset(_rcvTask, 0, sizeof _rcvTask);
  _curRcvTask = kRunningTask;
  _powerOnSrc = boot == BootReason::timer ? 2 : 1;
}

}  // namespace rcvemu::detail
