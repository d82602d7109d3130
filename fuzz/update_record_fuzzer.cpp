// Update record reading and writing on arbitrary file bytes: Import/1.dat on the emulated disk
// holds the first 400 bytes, read by ReadChannelList; the bytes after them are an export.dat that
// the learn mode finds already there. A record read must have a type of 0 or 1 and terminated text
// fields; a damaged one must leave the buffers cleared. A record read is written as the export
// record, which must be one record long and read back into the same buffers.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

struct Buffers {
  dword type;
  SatelliteRecord satellite;
  ServiceRecord oldService;
  TransponderRecord oldTransponder;
  ServiceRecord newService;
  TransponderRecord newTransponder;
};

Buffers current() { return {chsvcType, satTable, oldserviceInfo, oldtransponderTable, newserviceInfo, newtransponderTable}; }

bool same(const Buffers& a, const Buffers& b) {
  return a.type == b.type && std::memcmp(&a.satellite, &b.satellite, sizeof a.satellite) == 0 &&
         std::memcmp(&a.oldService, &b.oldService, sizeof a.oldService) == 0 &&
         std::memcmp(&a.oldTransponder, &b.oldTransponder, sizeof a.oldTransponder) == 0 &&
         std::memcmp(&a.newService, &b.newService, sizeof a.newService) == 0 &&
         std::memcmp(&a.newTransponder, &b.newTransponder, sizeof a.newTransponder) == 0;
}

const char kExport[] = "ProgramFiles/Settings/Listwarden/Export/export.dat";

void check_export_round_trip() {
  const Buffers read = current();
  if (WriteExportRecord(read.type) != 1) __builtin_trap();
  std::ifstream in(fuzz::disk_root() / kExport, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  if (written.size() != UPDATE_RECORD_SIZE) __builtin_trap();
  fuzz::write_file("ProgramFiles/Settings/Listwarden/Import/2.dat", reinterpret_cast<const uint8_t*>(written.data()),
                   written.size());
  if (ReadChannelList(2) != 1 || !same(read, current())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::size_t recordBytes = size < UPDATE_RECORD_SIZE ? size : UPDATE_RECORD_SIZE;
  fuzz::write_file("ProgramFiles/Settings/Listwarden/Import/1.dat", data, recordBytes);
  std::filesystem::create_directories((fuzz::disk_root() / kExport).parent_path());
  if (size > UPDATE_RECORD_SIZE)
    fuzz::write_file(kExport, data + UPDATE_RECORD_SIZE, size - UPDATE_RECORD_SIZE);
  else
    fuzz::remove_file(kExport);
  const int result = ReadChannelList(1);
  if (result == 1 && !read_record_sound()) __builtin_trap();
  if (result == 1) check_export_round_trip();
  if (result == -1 && !buffers_cleared()) __builtin_trap();
  if (result != 1 && result != -1) __builtin_trap();  // the file exists
  return 0;
}
