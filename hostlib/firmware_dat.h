#ifndef HOSTLIB_FIRMWARE_DAT_H
#define HOSTLIB_FIRMWARE_DAT_H

// The firmware information file FirmwareQMX.dat: a 20-byte header (magic 0x12345678, compile date
// as year << 16 | month << 8 | day, a zero word, the model count, an unused word) and one 348-byte
// record per model (system ID at 0, NUL-terminated ISO 8859-1 name at 4, system type at 292,
// remote-control type at 320, recording slots at 324), all little-endian. Besides the well-formed
// file, the writer makes the damaged ones the plug-in must refuse or read with care.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostlib {

inline constexpr std::uint32_t kFirmwareDatMagic = 0x12345678;
inline constexpr std::size_t kFirmwareDatHeaderSize = 20;
inline constexpr std::size_t kFirmwareDatRecordSize = 348;
// The name field, and the most characters a name has beside its terminating zero.
inline constexpr std::size_t kModelNameField = 288;
inline constexpr std::size_t kModelNameChars = kModelNameField - 1;

struct FirmwareDatModel {
  std::uint16_t systemId = 0;
  std::string name;  // ISO 8859-1; longer than the field, it is cut to the field
  std::uint32_t systemType = 0;
  std::uint32_t remoteType = 1;
  std::uint32_t recordingSlots = 2;
};

struct FirmwareDat {
  std::uint16_t year = 2013;
  std::uint8_t month = 6;
  std::uint8_t day = 1;
  std::vector<FirmwareDatModel> models;

  // Knobs for damaged files.
  std::uint32_t magic = kFirmwareDatMagic;
  std::uint32_t zeroWord = 0;
  std::optional<std::uint32_t> declaredCount;  // the header's model count; the number of models when unset
  std::string rawName;  // when not empty: the first model's whole name field, with no zero added
};

std::uint32_t firmware_dat_date(std::uint16_t year, std::uint8_t month, std::uint8_t day);

// The file's bytes.
std::string firmware_dat_bytes(const FirmwareDat& file);

// Sets the compile date in a file's bytes; false when they are shorter than the header.
bool set_firmware_dat_date(std::string& bytes, std::uint16_t year, std::uint8_t month, std::uint8_t day);

}  // namespace hostlib

#endif
