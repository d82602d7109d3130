// The platform's memory calls, with a schedule that makes a chosen allocation fail.

#include <cstdlib>
#include <cstring>

#include "receiver_state.h"

namespace {

using rcvemu::detail::active;

// A zero-byte request still takes one byte from malloc, so a null result means only that malloc
// failed. Recording the pointer in allocations is what lets emu_mem_free recognise it and
// release_allocations find it later.
void* track(rcvemu::detail::ReceiverState& state, std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory != nullptr) state.allocations.insert(memory);
  return memory;
}

void* emu_mem_alloc(dword size) {
  auto* state = active();
  if (state == nullptr) return nullptr;
  // The counter is 0 when no failure is scheduled. At 3 it lets two calls through and fails the
  // third; it then rests at 0, so later calls succeed again.
  if (state->failAllocationIn != 0 && --state->failAllocationIn == 0) {
    rcvemu::detail::append_console("rcvemu: RCV_MemAlloc failed as scheduled\n");
    return nullptr;
  }
  return track(*state, size);
}

int emu_mem_free(const void* pointer) {
  auto* state = active();
  if (state == nullptr || pointer == nullptr) return 0;
  // Erasing before freeing means a second free of the same pointer, or a pointer from elsewhere,
  // is reported and never reaches std::free.
  if (state->allocations.erase(pointer) == 0) {
    rcvemu::detail::append_console("rcvemu: RCV_MemFree of memory that RCV_MemAlloc did not give\n");
    return 0;
  }
  std::free(const_cast<void*>(pointer));
  return 1;
}

void emu_mem_set(void* pointer, byte value, dword count) {
  if (pointer != nullptr) std::memset(pointer, value, count);
}

// memmove keeps the result right when the two ranges overlap.
void emu_mem_cpy(void* destination, const void* source, dword count) {
  if (destination != nullptr && source != nullptr) std::memmove(destination, source, count);
}

}  // namespace

namespace rcvemu {

// Goes straight to track, so these allocations neither use up nor trigger the failure schedule.
void* allocate_plugin_memory(std::size_t bytes) {
  auto* state = detail::active();
  return state != nullptr ? track(*state, bytes) : nullptr;
}

namespace detail {
void release_allocations(ReceiverState& state) {
  for (const void* memory : state.allocations) std::free(const_cast<void*>(memory));
  state.allocations.clear();
}
}  // namespace detail

}  // namespace rcvemu

extern "C" {
void* (*RCV_MemAlloc)(dword size) = &emu_mem_alloc;
int (*RCV_MemFree)(const void* pointer) = &emu_mem_free;
void (*RCV_MemSet)(void* pointer, byte value, dword count) = &emu_mem_set;
void (*RCV_MemCpy)(void* destination, const void* source, dword count) = &emu_mem_cpy;
}
