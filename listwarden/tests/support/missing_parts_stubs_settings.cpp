// TEMPORARY stub for an emulator call still being written; it goes when the real one lands.

#include "platform/rcv_api.h"

namespace {
dword stub_system_id() { return 0; }
}  // namespace

// TEMPORARY: the emulator's system ID (tests replace the pointer with their own function).
extern "C" __attribute__((weak)) dword (*RCV_GetSystemId)(void) = &stub_system_id;
