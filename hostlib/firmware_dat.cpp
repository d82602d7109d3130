// Writing FirmwareQMX.dat.

#include "firmware_dat.h"

#include <algorithm>

#include "little_endian.h"

namespace hostlib {
namespace {

constexpr std::size_t kMagicOffset = 0, kDateOffset = 4, kZeroWordOffset = 8, kCountOffset = 12;
constexpr std::size_t kSystemIdOffset = 0, kNameOffset = 4, kSystemTypeOffset = 292, kRemoteTypeOffset = 320,
                      kRecordingSlotsOffset = 324;

static_assert(kCountOffset + 4 <= kFirmwareDatHeaderSize);
// The name field ends exactly where the system type starts, 4 + 288 = 292, so a name cut to the
// field cannot touch it.
static_assert(kSystemIdOffset + 2 <= kNameOffset && kNameOffset + kModelNameField == kSystemTypeOffset);
static_assert(kSystemTypeOffset + 4 <= kRemoteTypeOffset && kRemoteTypeOffset + 4 <= kRecordingSlotsOffset);
static_assert(kRecordingSlotsOffset + 4 <= kFirmwareDatRecordSize);

// Does no bounds check; the caller must have sized bytes to hold at + width.
void put(std::string& bytes, std::size_t at, std::size_t width, std::uint32_t value) {
  write_le(reinterpret_cast<std::uint8_t*>(bytes.data() + at), width, value);
}

// Copies text into the field at at, cut to the field's size.
void put_text(std::string& bytes, std::size_t at, const std::string& text) {
  // Adds no terminator: the zero comes from the buffer's initial fill, and a text of 288 or more
  // characters leaves the field without one.
  std::copy_n(text.begin(), std::min(text.size(), kModelNameField), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void put_model(std::string& bytes, std::size_t at, const FirmwareDatModel& model, const std::string& rawName) {
  put(bytes, at + kSystemIdOffset, 2, model.systemId);
  put_text(bytes, at + kNameOffset, rawName.empty() ? model.name : rawName);
  put(bytes, at + kSystemTypeOffset, 4, model.systemType);
  put(bytes, at + kRemoteTypeOffset, 4, model.remoteType);
  put(bytes, at + kRecordingSlotsOffset, 4, model.recordingSlots);
}

}  // namespace

std::uint32_t firmware_dat_date(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  // 29 February 2012 gives 0x07DC021D. With the year highest, dates compare in order as plain
  // numbers.
  return std::uint32_t{year} << 16 | std::uint32_t{month} << 8 | day;
}

std::string firmware_dat_bytes(const FirmwareDat& file) {
  // The zero fill supplies the name terminators, the unused header word and the record bytes that
  // no field covers.
  std::string bytes(kFirmwareDatHeaderSize + file.models.size() * kFirmwareDatRecordSize, '\0');
  put(bytes, kMagicOffset, 4, file.magic);
  put(bytes, kDateOffset, 4, firmware_dat_date(file.year, file.month, file.day));
  put(bytes, kZeroWordOffset, 4, file.zeroWord);
  // A declared count changes only the header; the number of records written still follows models.
  put(bytes, kCountOffset, 4, file.declaredCount.value_or(static_cast<std::uint32_t>(file.models.size())));
  for (std::size_t i = 0; i < file.models.size(); ++i)
    put_model(bytes, kFirmwareDatHeaderSize + i * kFirmwareDatRecordSize, file.models[i], i == 0 ? file.rawName : "");
  return bytes;
}

bool set_firmware_dat_date(std::string& bytes, std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  // A buffer that is too short is left unchanged.
  if (bytes.size() < kFirmwareDatHeaderSize) return false;
  put(bytes, kDateOffset, 4, firmware_dat_date(year, month, day));
  return true;
}

}  // namespace hostlib
