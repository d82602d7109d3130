/*
 * Keeps a single emulated receiver and its scratch disk for the whole process, and cuts fuzz input
 * into lines and numbers. The first call to receiver() builds both, and the disk helpers go
 * through it, so any of them may be that first call. Options count only then: a fuzzer that needs
 * logs must ask before it touches a file.
 */
#include "support/fuzz_receiver.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "hostlib/family_names.h"
#include "hostlib/firmware_dat.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

struct Run {
  fs::path disk;
  std::unique_ptr<rcvemu::Receiver> box;
};

Run* g_run = nullptr;

// The receiver is destroyed before its disk is deleted, and the error code keeps a failed deletion
// from throwing in an exit handler.
void remove_run() {
  if (g_run == nullptr) return;
  g_run->box.reset();
  std::error_code error;
  fs::remove_all(g_run->disk, error);
  delete g_run;
  g_run = nullptr;
}

// A FirmwareQMX.dat with one model record per family.
std::string firmware_file() {
  hostlib::FirmwareDat file;
  file.year = 2013, file.month = 6, file.day = 1;
  file.models = {{kSatelliteModel, "QMX S", hostlib::kSatelliteSystemType, 1, 2},
                 {kTerrestrialModel, "QMX T", hostlib::kTerrestrialSystemType, 1, 2},
                 {kCableModel, "QMX C", hostlib::kCableSystemType, 1, 2}};
  return hostlib::firmware_dat_bytes(file);
}

Run* make_run(const ReceiverOptions& options) {
  std::string pattern = (fs::temp_directory_path() / "listwarden-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "fuzz: cannot make a scratch disk\n");
    return nullptr;
  }
  auto* run = new Run{pattern, nullptr};
  rcvemu::DiskOptions layout;
  layout.wget = false;
  layout.busybox = options.busybox;
  layout.logs = options.logs;
  layout.firmwareFile = false;
  const std::string problem = rcvemu::make_default_disk(run->disk, layout);
  if (!problem.empty()) std::fprintf(stderr, "fuzz: %s\n", problem.c_str());
  std::error_code error;
  fs::create_directories(run->disk / "ProgramFiles/Settings/Listwarden/Import", error);
  const std::string firmware = firmware_file();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // receiver is constructed.
  std::ofstream(run->disk / "ProgramFiles/FirmwareQMX.dat", std::ios::binary) << firmware;
  rcvemu::ReceiverConfig config;
  config.disk = run->disk;
  run->box = std::make_unique<rcvemu::Receiver>(config);
  return run;
}

}  // namespace

rcvemu::Receiver& receiver(const ReceiverOptions& options) {
  if (g_run == nullptr) {
    g_run = make_run(options);
    if (g_run == nullptr) std::_Exit(1);
    std::atexit(remove_run);
  }
  return *g_run->box;
}

const std::filesystem::path& disk_root() {
  receiver();
  return g_run->disk;
}

void write_file(const std::string& relative, const uint8_t* data, std::size_t size) {
  std::ofstream out(disk_root() / relative, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A file that is already gone is no error, so callers can clear paths without checking them first.
void remove_file(const std::string& relative) {
  std::error_code error;
  fs::remove(disk_root() / relative, error);
}

// Without a newline the whole rest is the line and the input ends up empty.
std::string_view take_line(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

// Bytes 34 12 (hex) give 0x1234. At most 4 bytes may be asked for, since a shift by 32 would be
// undefined.
uint32_t take_number(std::string_view& input, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes && !input.empty(); ++i) {
    value |= static_cast<uint32_t>(static_cast<uint8_t>(input.front())) << (8 * i);
    input.remove_prefix(1);
  }
  return value;
}

}  // namespace fuzz
