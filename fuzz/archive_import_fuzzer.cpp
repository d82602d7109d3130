// The archive guard on arbitrary archives, through the receiver's real busybox tar: the bytes are
// channels.tar.gz in the program folder, ImportArchive lists, checks and extracts them. Afterwards
// the program folder may hold nothing but Import with regular files named <1..9999>.dat (and the
// Logs folder of the scratch disk is absent, so nothing else is allowed there).

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fuzz_receiver.h"
#include "update/archive_import.h"

namespace {

namespace fs = std::filesystem;

bool record_name(const std::string& name) {
  const std::size_t dot = name.find(".dat");
  if (dot == 0 || dot == std::string::npos || dot + 4 != name.size() || name[0] == '0') return false;
  for (std::size_t i = 0; i < dot; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return dot <= 4 && std::atoi(name.c_str()) >= 1 && std::atoi(name.c_str()) <= ARCHIVE_MAX_RECORD;
}

// True when the program folder holds only Import with record files, and the disk nothing new.
bool only_records(const fs::path& program) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(program, error)) {
    if (entry.path().filename() != "Import") return false;
    if (!entry.is_directory(error) || entry.is_symlink(error)) return false;
  }
  for (const auto& entry : fs::directory_iterator(program / "Import", error)) {
    if (entry.is_symlink(error) || !entry.is_regular_file(error)) return false;
    if (!record_name(entry.path().filename().string())) return false;
  }
  return true;
}

bool disk_unchanged(const fs::path& root) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root, error))
    if (entry.path().filename() != "ProgramFiles") return false;
  for (const auto& entry : fs::directory_iterator(root / "ProgramFiles", error)) {
    const auto name = entry.path().filename();
    if (name != "Settings" && name != "busybox" && name != "FirmwareQMX.dat") return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& box = fuzz::receiver({.busybox = true});
  std::error_code linked;
  fs::create_symlink("busybox", box.bin_dir() / "tar", linked);  // as the start-up links it
  const fs::path program = fuzz::disk_root() / "ProgramFiles/Settings/Listwarden";
  std::error_code error;
  fs::remove_all(program / "Import", error);
  fs::create_directories(program / "Import", error);
  fuzz::write_file("ProgramFiles/Settings/Listwarden/channels.tar.gz", data, size);
  RCV_Hdd_ChangeDir("/ProgramFiles/Settings/Listwarden");
  ImportArchive();
  if (!only_records(program) || !disk_unchanged(fuzz::disk_root())) __builtin_trap();
  return 0;
}
