#ifndef RCVEMU_FIRMWARE_PROVIDERS_H
#define RCVEMU_FIRMWARE_PROVIDERS_H

// The provider table: 21-byte entries of at most 20 ISO 8859-1 characters. Entry 0 is the empty
// provider and stays so; names are added at the first free entry and never removed. A name that
// finds no free entry gives index 0 and a console line.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rcv_api.h"

dword Appl_SetProviderName(char* name);

namespace rcvemu::firmware::detail {

void providers_reset();
// The index of the provider (its first 20 characters), added when new.
uint32_t provider_index(std::string_view name);
// The provider at the index, empty for an index outside the table.
std::string provider_name(uint32_t index);

}  // namespace rcvemu::firmware::detail

#endif
