// Writing FirmwareQMX.dat.

#include "firmware_dat.h"

#include <algorithm>

#include "little_endian.h"

namespace hostlib {
namespace {

void put(std::string& bytes, std::size_t at, std::size_t width, std::uint32_t value) {
  write_le(reinterpret_cast<std::uint8_t*>(bytes.data() + at), width, value);
}

// Copies text into the field at at, cut to the field's size.
void put_text(std::string& bytes, std::size_t at, const std::string& text) {
  std::copy_n(text.begin(), std::min(text.size(), kModelNameField), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void put_model(std::string& bytes, std::size_t at, const FirmwareDatModel& model, const std::string& rawName) {
  put(bytes, at + kModelSystemIdOffset, 2, model.systemId);
  put_text(bytes, at + kModelNameOffset, rawName.empty() ? model.name : rawName);
  put(bytes, at + kModelSystemTypeOffset, 4, model.systemType);
  put(bytes, at + kModelRemoteTypeOffset, 4, model.remoteType);
  put(bytes, at + kModelRecordingSlotsOffset, 4, model.recordingSlots);
}

}  // namespace

std::uint32_t firmware_dat_date(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  return std::uint32_t{year} << 16 | std::uint32_t{month} << 8 | day;
}

std::string firmware_dat_bytes(const FirmwareDat& file) {
  std::string bytes(kFirmwareDatHeaderSize + file.models.size() * kFirmwareDatRecordSize, '\0');
  put(bytes, kFirmwareDatMagicOffset, 4, file.magic);
  put(bytes, kFirmwareDatDateOffset, 4, firmware_dat_date(file.year, file.month, file.day));
  put(bytes, kFirmwareDatZeroWordOffset, 4, file.zeroWord);
  put(bytes, kFirmwareDatCountOffset, 4, file.declaredCount.value_or(static_cast<std::uint32_t>(file.models.size())));
  for (std::size_t i = 0; i < file.models.size(); ++i)
    put_model(bytes, kFirmwareDatHeaderSize + i * kFirmwareDatRecordSize, file.models[i], i == 0 ? file.rawName : "");
  return bytes;
}

bool set_firmware_dat_date(std::string& bytes, std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  if (bytes.size() < kFirmwareDatHeaderSize) return false;
  put(bytes, kFirmwareDatDateOffset, 4, firmware_dat_date(year, month, day));
  return true;
}

}  // namespace hostlib
