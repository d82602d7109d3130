// The fault schedule: chosen platform calls fail, the disk fills up, the power goes.

#include <unistd.h>

#include "receiver_state.h"

namespace rcvemu {

namespace {

const char* call_name(FaultCall call) {
  switch (call) {
    case FaultCall::file_open: return "RCV_Hdd_Fopen";
    case FaultCall::file_read: return "RCV_Hdd_Fread";
    case FaultCall::file_write: return "RCV_Hdd_Fwrite";
    case FaultCall::change_dir: return "RCV_Hdd_ChangeDir";
  }
  return "?";
}

}  // namespace

namespace detail {

// A countdown of 3 lets two calls through, fails the third and then stays at 0, which means no
// failure is planned. Each kind of call has its own countdown.
bool scheduled_failure(FaultCall call) {
  auto* state = active();
  if (state == nullptr) return false;
  uint32_t& countdown = state->failCallIn[static_cast<std::size_t>(call)];
  if (countdown == 0 || --countdown != 0) return false;
  append_console(std::string("rcvemu: ") + call_name(call) + " failed as scheduled\n");
  return true;
}

void note_disk_change() {
  auto* state = active();
  if (state == nullptr) return;
  ++state->diskChanges;
  // Ends the process on the spot, with no destructors run and no streams flushed, so buffered
  // writes are lost as in a real power cut.
  if (state->powerLossIn != 0 && --state->powerLossIn == 0) _exit(kPowerLossExit);
}

// Grants what fits and takes it off the space left: with 100 bytes left, a request for 150 gets
// 100 and the next gets 0. Deleting files gives nothing back.
uint64_t take_disk_space(uint64_t bytes) {
  auto* state = active();
  if (state == nullptr || !state->diskLimited) return bytes;
  const uint64_t fits = bytes < state->diskSpaceLeft ? bytes : state->diskSpaceLeft;
  state->diskSpaceLeft -= fits;
  if (fits < bytes) append_console("rcvemu: the disk is full\n");
  return fits;
}

}  // namespace detail

// Counts from now: 1 fails the very next call of this kind, and 0 cancels a planned failure.
void Receiver::fail_next(FaultCall call, uint32_t nth) {
  state_->failCallIn[static_cast<std::size_t>(call)] = nth;
}

void Receiver::full_disk_after(uint64_t bytes) {
  state_->diskLimited = true;
  state_->diskSpaceLeft = bytes;
}

// There is one slot for shell faults, so a second call replaces the first, whatever its kind.
void Receiver::fault_shell(ShellFault fault, uint32_t nth) {
  state_->shellFault = fault;
  state_->shellFaultIn = nth;
}

// Counts the changes made after this call, whereas disk_changes also includes those made before
// it.
void Receiver::power_loss_at(uint32_t nth) { state_->powerLossIn = nth; }

uint32_t Receiver::disk_changes() const { return state_->diskChanges; }

}  // namespace rcvemu
