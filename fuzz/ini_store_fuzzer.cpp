// The INI store on arbitrary files and keys. Input: a key line, a value line, a layout byte and a
// 16-bit cut length, then the text. The layout places the text as the file alone, as the complete
// copy a save leaves beside a file that is missing, empty or cut short, beside a file whose copy is
// cut short, or nowhere (the store makes a new file). The buffer must always hold its text and
// terminator, values come back clamped, a new key is appended however long, a file that is gone
// is read from its copy, and a saved file reads back as the text that was saved, with no copy left.

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/ini_store.h"
#include "support/fuzz_receiver.h"

namespace {

const char kFile[] = "Listwarden.ini";
const char kFolder[] = "Listwarden";
const char kFilePath[] = "ProgramFiles/Settings/Listwarden/Listwarden.ini";
const char kCopyPath[] = "ProgramFiles/Settings/Listwarden/Listwarden.ini.tmp";

// The store grows its buffer by this much at a time, and only by one step for one value.
constexpr std::size_t kBufferStep = 1024;

enum Layout { file_only, copy_only, file_cut, copy_cut, neither, file_empty, kLayouts };

void put(const char* path, std::string_view text) {
  fuzz::write_file(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void place(Layout layout, std::string_view text, std::size_t cut) {
  fuzz::remove_file(kFilePath);
  fuzz::remove_file(kCopyPath);
  const std::string_view shorter = text.substr(0, cut < text.size() ? cut : text.size());
  switch (layout) {
    case file_only: put(kFilePath, text); break;
    case copy_only: put(kCopyPath, text); break;
    case file_cut: put(kFilePath, shorter), put(kCopyPath, text); break;
    case copy_cut: put(kFilePath, text), put(kCopyPath, shorter); break;
    case file_empty: put(kFilePath, ""), put(kCopyPath, text); break;
    default: break;
  }
}

bool exists(const char* path) { return std::filesystem::exists(fuzz::disk_root() / path); }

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
  // A new key is appended whenever the text with it fits the buffer grown by one step.
  const char appended[] = "Listwarden appended key";
  const std::size_t length = INIBuffer != nullptr ? std::strlen(INIBuffer) : 0;
  const std::size_t grown = (BufferSize / kBufferStep + 1) * kBufferStep;
  const bool fits = length + sizeof appended + std::strlen(value.c_str()) + 3 <= grown;
  INISetString(appended, value.c_str());
  check_buffer();
  if (fits && INIBuffer != nullptr && std::strstr(INIBuffer, "Listwarden appended key=") == nullptr) __builtin_trap();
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
  const auto layout = static_cast<Layout>(fuzz::take_number(input, 1) % kLayouts);
  const std::size_t cut = fuzz::take_number(input, 2);
  fuzz::receiver();
  place(layout, input, cut);
  const int location = INIOpenFile(kFile, kFolder);
  if (location < INI_FAILED || location > INI_PROGRAMFILES) __builtin_trap();
  // Without a file a complete copy is read; with neither the store begins a new, empty text.
  if (layout == copy_only && location != INI_PROGRAM) __builtin_trap();
  if (layout == neither && (location != INI_NEW || INIBuffer == nullptr || INIBuffer[0] != 0)) __builtin_trap();
  exercise(key, value);
  if (location == INI_PROGRAM || location == INI_NEW) {
    const std::string saved = INIBuffer;
    if (INISaveFile(kFile, INI_PROGRAM, kFolder) == 1 && (read_back() != saved || exists(kCopyPath))) __builtin_trap();
  }
  INICloseFile();
  if (INIBuffer != nullptr || BufferSize != 0) __builtin_trap();
  return 0;
}
