// The archive guard's check of one "tar tzvf" listing line, on arbitrary bytes of exactly the given
// length (no terminator, so a read past the line is caught).

#include <cstdlib>
#include <cstring>
#include <string>

#include "update/archive_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  char* line = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
  std::memcpy(line, data, size);
  const int number = ArchiveListingRecordNumber(line, static_cast<unsigned>(size));
  if (number < 0 || number > ARCHIVE_MAX_RECORD) __builtin_trap();
  if (number > 0) {
    // Only a regular entry naming exactly that record is accepted.
    const std::string text(line, size);
    if (text[0] != '-' || text.find("Import/" + std::to_string(number) + ".dat") == std::string::npos) __builtin_trap();
  }
  std::free(line);
  return 0;
}
