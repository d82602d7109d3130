// Update record reading on arbitrary file bytes: Import/1.dat on the emulated disk, read by
// ReadChannelList. A record read must have a type of 0 or 1 and terminated text fields; a damaged
// one must leave the buffers cleared.

#include <cstring>

#include "support/fuzz_receiver.h"
#include "update/update_record.h"

namespace {

bool terminated(const char* text, std::size_t size) { return std::memchr(text, 0, size) != nullptr; }

bool all_zero(const void* memory, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(memory);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

bool read_record_sound() {
  return chsvcType <= 1 && terminated(satTable.name, sizeof satTable.name) &&
         terminated(oldserviceInfo.name, sizeof oldserviceInfo.name) &&
         terminated(oldserviceInfo.provider, sizeof oldserviceInfo.provider) &&
         terminated(newserviceInfo.name, sizeof newserviceInfo.name) &&
         terminated(newserviceInfo.provider, sizeof newserviceInfo.provider);
}

bool buffers_cleared() {
  return chsvcType == 0 && all_zero(&satTable, sizeof satTable) && all_zero(&oldserviceInfo, sizeof oldserviceInfo) &&
         all_zero(&oldtransponderTable, sizeof oldtransponderTable) &&
         all_zero(&newserviceInfo, sizeof newserviceInfo) && all_zero(&newtransponderTable, sizeof newtransponderTable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::write_file("ProgramFiles/Settings/Listwarden/Import/1.dat", data, size);
  const int result = ReadChannelList(1);
  if (result == 1 && !read_record_sound()) __builtin_trap();
  if (result == -1 && !buffers_cleared()) __builtin_trap();
  if (result != 1 && result != -1) __builtin_trap();  // the file exists
  return 0;
}
