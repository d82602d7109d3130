#ifndef LISTWARDEN_FUZZ_SUPPORT_FUZZ_RECEIVER_H
#define LISTWARDEN_FUZZ_SUPPORT_FUZZ_RECEIVER_H

// One emulated receiver for a whole fuzzing run, on a scratch disk removed at exit: ProgramFiles
// with Settings/Listwarden/Import (and Logs when asked), a FirmwareQMX.dat naming one model of each family, and busybox
// when the fuzzer runs shell commands. Nothing of the plug-in is started; fuzzers call its
// functions directly.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "receiver.h"

namespace fuzz {

// System IDs of the models in the scratch disk's FirmwareQMX.dat, by family.
inline constexpr uint16_t kSatelliteModel = 22010, kTerrestrialModel = 22020, kCableModel = 22030;

struct ReceiverOptions {
  bool busybox = false;
  bool logs = false;  // the plug-in's Logs folder, so that its log lines are written
};

// The receiver of this run, made on first use.
rcvemu::Receiver& receiver(const ReceiverOptions& options = {});
const std::filesystem::path& disk_root();
// Writes bytes to a file below the disk root ("ProgramFiles/..."), replacing it.
void write_file(const std::string& relative, const uint8_t* data, std::size_t size);
void remove_file(const std::string& relative);

// Splits the next line (up to '\n' or the end) off the front of the input.
std::string_view take_line(std::string_view& input);
// Takes n bytes off the front as a little-endian number (0 for missing bytes).
uint32_t take_number(std::string_view& input, int bytes);

}  // namespace fuzz

#endif
