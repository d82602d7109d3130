// The archive import's reading of one entry: a verbose listing line and a names-only line, taken
// from the input split at its first NUL byte, each in a buffer of exactly its length (no
// terminator, so a read past either is caught). A record name must be exactly Import/<n>.dat or
// ./Import/<n>.dat, and an entry line must end with the name (or hold it before " -> ").

#include <cstdlib>
#include <cstring>
#include <string>

#include "update/archive_listing.h"

namespace {

char* exact_copy(const uint8_t* data, std::size_t size) {
  char* copy = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
  if (size > 0) std::memcpy(copy, data, size);
  return copy;
}

void check_name(const std::string& name, const ArchiveName& parsed) {
  const std::string plain = "Import/" + std::to_string(parsed.number) + ".dat";
  const std::string record = parsed.form == ARCHIVE_FORM_DOT ? "./" + plain : plain;
  switch (parsed.kind) {
    case ARCHIVE_NAME_RECORD:
      if (parsed.number < 1 || parsed.number > ARCHIVE_MAX_RECORD || name != record) __builtin_trap();
      break;
    case ARCHIVE_NAME_FOLDER:
      if (parsed.number < 1 || parsed.number > ARCHIVE_MAX_RECORD || name.compare(0, record.size() + 1, record + "/") != 0)
        __builtin_trap();
      break;
    case ARCHIVE_NAME_PAST:
      if (parsed.number != 0 || name.find("Import/") == std::string::npos) __builtin_trap();
      break;
    case ARCHIVE_NAME_OTHER:
      if (parsed.number != 0) __builtin_trap();
      break;
    default: __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const std::size_t verboseSize = split ? static_cast<std::size_t>(split - data) : size;
  const std::size_t nameSize = split ? size - verboseSize - 1 : 0;
  char* verbose = exact_copy(data, verboseSize);
  char* name = exact_copy(split ? split + 1 : data, nameSize);
  const std::string verboseText(verbose, verboseSize), nameText(name, nameSize);

  check_name(nameText, ArchiveNameOf(name, static_cast<unsigned>(nameSize)));
  ArchiveEntry entry{-1, 0};
  if (ArchiveListingEntry(verbose, static_cast<unsigned>(verboseSize), name, static_cast<unsigned>(nameSize), &entry)) {
    const bool endsWithName = verboseSize > nameSize && verboseText.compare(verboseSize - nameSize, nameSize, nameText) == 0 &&
                              verboseText[verboseSize - nameSize - 1] == ' ';
    const bool holdsLink = verboseText.find(" " + nameText + " -> ") != std::string::npos;
    if (entry.type < ARCHIVE_ENTRY_FILE || entry.type > ARCHIVE_ENTRY_OTHER) __builtin_trap();
    if (entry.type == ARCHIVE_ENTRY_LINK ? !(holdsLink || endsWithName) : !endsWithName) __builtin_trap();
    if (verboseSize < 11 + 1 + 19 + 1 + nameSize) __builtin_trap();  // mode, owner, size, date and time
  }
  const bool continues = ArchiveListingContinues(verbose, static_cast<unsigned>(verboseSize), name,
                                                 static_cast<unsigned>(nameSize));
  if (continues != (verboseText.compare(0, nameSize, nameText) == 0 && nameSize <= verboseSize)) __builtin_trap();
  std::free(verbose);
  std::free(name);
  return 0;
}
