// The firmware's normal-mode switches and system OSD control, counted for the tests.

#include "osd/osd_state.h"

namespace rcvemu::osd {

// These getters read the same state that the platform calls below update.
int exit_normal_calls() { return detail::state().exitNormal; }
int enter_normal_calls() { return detail::state().enterNormal; }
SysOsdState sys_osd_state() { return detail::state().sysOsd; }

}  // namespace rcvemu::osd

namespace {

// Only counts the call and reports success with 1; no mode is switched here.
int emu_exit_normal() {
  ++rcvemu::osd::detail::state().exitNormal;
  return 1;
}

int emu_enter_normal() {
  ++rcvemu::osd::detail::state().enterNormal;
  return 1;
}

// Keeps just the latest arguments; calls still goes up when the same arguments are repeated, so a
// test can notice the repeat.
void emu_sys_osd_control(dword control, dword onOff) {
  auto& sys = rcvemu::osd::detail::state().sysOsd;
  sys.control = control;
  sys.onOff = onOff;
  ++sys.calls;
}

}  // namespace

extern "C" {
int (*RCV_ExitNormal)(void) = &emu_exit_normal;
int (*RCV_EnterNormal)(void) = &emu_enter_normal;
void (*RCV_SysOsdControl)(dword control, dword onOff) = &emu_sys_osd_control;
}
