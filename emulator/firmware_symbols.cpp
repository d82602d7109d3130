// The firmware's exported variables and functions owned by the core: the boot reason, the plug-in
// table with the running plug-in's index, and the device-event function used to power down.

#include <cstring>
#include <type_traits>

#include "firmware/blocks.h"
#include "firmware/name_pool.h"
#include "firmware/providers.h"
#include "platform/firmware_exports.h"
#include "receiver_state.h"

namespace {
// Index 1, not 0, so that a plug-in that ignores _curRcvTask reads an empty entry.
constexpr uint32_t kRunningTask = 1;
constexpr int kTaskEntries = 3;
}  // namespace

extern "C" {
FirmwareBootReason _powerOnSrc = 0;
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
  if (event == SHUTDOWN_EVENT) state->poweredDown = true;
  return 1;
}
}

// Every exported firmware symbol has the type the plug-in declares for it: a change on either side
// stops the build here instead of misbehaving at run time.
static_assert(std::is_same_v<decltype(&PutDevEvt), FirmwarePutDevEvt*>);
static_assert(std::is_same_v<decltype(&Appl_AddSvcName), FirmwareAddSvcName*>);
static_assert(std::is_same_v<decltype(&Appl_SetProviderName), FirmwareSetProviderName*>);
static_assert(std::is_same_v<decltype(&Appl_DeleteTvSvcName), FirmwareDeleteSvcName*>);
static_assert(std::is_same_v<decltype(&Appl_DeleteRadioSvcName), FirmwareDeleteSvcName*>);
static_assert(std::is_same_v<decltype(_powerOnSrc), FirmwareBootReason>);
static_assert(std::is_same_v<decltype(_nTvSvc), FirmwareCount> && std::is_same_v<decltype(_nRadioSvc), FirmwareCount>);
static_assert(std::is_same_v<decltype(_rcvTask[0]), RcvTaskWord&>);
static_assert(std::is_same_v<decltype(_curRcvTask), dword>);

namespace rcvemu::detail {

RcvTaskWord* running_task_entry() { return &_rcvTask[_curRcvTask * RCV_TASK_WORDS]; }

void reset_firmware_symbols(BootReason boot) {
  std::memset(_rcvTask, 0, sizeof _rcvTask);
  _curRcvTask = kRunningTask;
  _powerOnSrc = boot == BootReason::timer ? BOOT_REASON_TIMER : BOOT_REASON_USER;
}

}  // namespace rcvemu::detail
