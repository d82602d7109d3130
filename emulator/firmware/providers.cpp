// The firmware's provider table and its exported lookup function.

#include "providers.h"

#include <cstring>

#include "blocks.h"
#include "receiver.h"

namespace rcvemu::firmware::detail {
namespace {

// Keeps provider names in a fixed table, where a name's position is the index that service records
// store. Lookup and insertion are one operation: the used entries are searched first, and a new
// name goes to the entry named by the shared counter. providers_reset() sets the counter and the
// table back together and has to run before names are added.
constexpr std::size_t kProviderChars = kProviderEntrySize - 1;

uint32_t& providers_used() {
  static uint32_t used = 1;
  return used;
}

char* entry(uint32_t index) { return reinterpret_cast<char*>(_providerInfo + index * kProviderEntrySize); }

}  // namespace

void providers_reset() {
  providers_used() = 1;
  if (_providerInfo != nullptr) std::memset(_providerInfo, 0, kProviderEntries * kProviderEntrySize);
}

uint32_t provider_index(std::string_view name) {
  name = name.substr(0, kProviderChars);
  if (name.empty() || _providerInfo == nullptr) return 0;
  uint32_t& used = providers_used();
  for (uint32_t i = 1; i < used; ++i)
    if (std::string_view(entry(i), strnlen(entry(i), kProviderChars)) == name) return i;
  if (used >= kProviderEntries) {
    console_write("Appl_SetProviderName: provider table full, \"" + std::string(name) + "\" not stored\n");
    return 0;
  }
  // No terminator is written: the entry ends in the zeros left by providers_reset(), and a
  // 20-character name still leaves the 21st byte zero.
  std::memcpy(entry(used), name.data(), name.size());
  // The first name after a reset gets index 1 and moves the counter to 2.
  return used++;
}

std::string provider_name(uint32_t index) {
  if (_providerInfo == nullptr || index >= kProviderEntries) return {};
  return std::string(entry(index), strnlen(entry(index), kProviderChars));
}

}  // namespace rcvemu::firmware::detail

dword Appl_SetProviderName(char* name) {
  if (name == nullptr) return 0;
  return rcvemu::firmware::detail::provider_index(std::string_view(name, strnlen(name, FW_PROVIDER_ENTRY_SIZE - 1)));
}
