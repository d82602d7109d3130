#ifndef RCVEMU_FIRMWARE_NAME_POOL_H
#define RCVEMU_FIRMWARE_NAME_POOL_H

// The service-name pool: zero-terminated ISO 8859-1 names in the _svcName block, shared between
// services with the same name and counted by reference. Offset 0 always holds the empty name and
// is never counted, so a cleared service record names nothing. A name that does not fit after
// the pool has been compacted is not stored: the caller gets offset 0 and the console a line.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rcv_api.h"

dword Appl_AddSvcName(const char* name);
void Appl_DeleteTvSvcName(unsigned short slot, bool);
void Appl_DeleteRadioSvcName(unsigned short slot, bool);

namespace rcvemu::firmware::detail {

// Forgets every name; the pool block must be mapped (or the pool stays unusable until it is).
void pool_reset();
// Stores a name of at most kPoolNameChars characters (longer ones are cut), gives its offset.
uint32_t pool_add(std::string_view name);
// Drops one reference to the name at the offset; offsets that hold no name start are ignored.
void pool_release(uint32_t offset);
// The name at the offset, read no further than the pool's end; empty for an offset outside it.
std::string pool_name(uint32_t offset);
// References held on the name at the offset (0 for none); for tests.
uint32_t pool_references(uint32_t offset);

}  // namespace rcvemu::firmware::detail

#endif
