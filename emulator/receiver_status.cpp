// The platform's system calls: version, receiver state, playback and recording, generated events
// and the plug-in's exit.

#include <cstring>

#include "receiver_state.h"

namespace {

using rcvemu::detail::active;

dword emu_get_version() {
  auto* state = active();
  return state != nullptr ? state->config.firmwareVersion : 0;
}

void emu_get_state(dword* state, dword* subState) {
  auto* receiver = active();
  if (state != nullptr) *state = receiver != nullptr ? receiver->state : 0;
  if (subState != nullptr) *subState = receiver != nullptr ? receiver->subState : 0;
}

// Delivered after the event in progress.
int emu_generate_event(word event, dword param1, dword param2) {
  auto* state = active();
  if (state == nullptr) return 0;
  state->queue.push_back({event, param1, param2});
  return 1;
}

// The plug-in ends once the event (or main function) in progress has returned.
void emu_exit() {
  if (auto* state = active()) state->exitRequested = true;
}

dword emu_get_play_info(RcvPlayInfo* info) {
  auto* state = active();
  if (info == nullptr || state == nullptr) return 0;
  std::memset(info, 0, sizeof *info);
  info->playMode = state->playback ? 2 : 0;
  return 1;
}

dword emu_get_rec_info(byte slot, RcvRecInfo* info) {
  auto* state = active();
  if (info == nullptr || state == nullptr) return 0;
  std::memset(info, 0, sizeof *info);
  if (slot >= rcvemu::detail::kRecordingSlots) return 0;
  info->recType = state->recording[slot] ? 1 : 0;
  return 1;
}

}  // namespace

extern "C" {
dword (*RCV_GetVersion)(void) = &emu_get_version;
void (*RCV_GetState)(dword* state, dword* subState) = &emu_get_state;
int (*RCV_GenerateEvent)(word event, dword param1, dword param2) = &emu_generate_event;
void (*RCV_Exit)(void) = &emu_exit;
dword (*RCV_Hdd_GetPlayInfo)(RcvPlayInfo* info) = &emu_get_play_info;
dword (*RCV_Hdd_GetRecInfo)(byte slot, RcvRecInfo* info) = &emu_get_rec_info;
}
