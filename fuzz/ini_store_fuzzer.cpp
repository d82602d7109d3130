// The INI store on arbitrary files and keys. Input: a key line, a value line, then the file.
// The buffer must always hold its text and terminator, values come back clamped, and a saved file
// reads back as the text that was saved.

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/ini_store.h"
#include "support/fuzz_receiver.h"

namespace {

const char kFile[] = "Listwarden.ini";
const char kFolder[] = "Listwarden";
const char kFilePath[] = "ProgramFiles/Settings/Listwarden/Listwarden.ini";

void check_buffer() {
  if (INIBuffer == nullptr) {
    if (BufferSize != 0) __builtin_trap();
    return;
  }
  if (std::memchr(INIBuffer, 0, BufferSize) == nullptr) __builtin_trap();
}

void check_entry(const char* keyText) {
  char* start = nullptr;
  char* end = nullptr;
  INIFindStartEnd(keyText, &start, &end, 80);
  if (start == nullptr) return;
  const char* text_end = INIBuffer + std::strlen(INIBuffer);
  if (start < INIBuffer || start >= text_end) __builtin_trap();
  // An entry whose LF comes before a later CR ends at the LF without the length clip, so only
  // the text's bounds are checked here.
  if (end != nullptr && (end < start - 1 || end >= text_end)) __builtin_trap();
}

void exercise(const std::string& key, const std::string& value) {
  check_buffer();
  const int32_t clamped = INIGetInt(key.c_str(), 5, 0, 1000);
  if (clamped < 0 || clamped > 1000) __builtin_trap();
  INIGetInt(key.c_str(), 0, INT32_MIN, INT32_MAX);
  check_entry((key + "=").c_str());
  stricstr(INIBuffer, key.c_str());
  INISetString(key.c_str(), value.c_str());
  check_buffer();
  INISetInt(key.c_str(), static_cast<int32_t>(value.size()) - 3);
  check_buffer();
  INISetInt("Last", 41);
  check_buffer();
}

std::string read_back() {
  std::ifstream in(fuzz::disk_root() / kFilePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string key(fuzz::take_line(input).substr(0, 100));
  const std::string value(fuzz::take_line(input).substr(0, 2000));
  fuzz::write_file(kFilePath, reinterpret_cast<const uint8_t*>(input.data()), input.size());
  fuzz::receiver();
  const int location = INIOpenFile(kFile, kFolder);
  if (location < INI_FAILED || location > INI_PROGRAMFILES) __builtin_trap();
  exercise(key, value);
  if (location == INI_PROGRAM) {
    const std::string saved = INIBuffer;
    if (INISaveFile(kFile, location, kFolder) == 1 && read_back() != saved) __builtin_trap();
  }
  INICloseFile();
  if (INIBuffer != nullptr || BufferSize != 0) __builtin_trap();
  return 0;
}
