// The firmware information file on arbitrary bytes. Input: the 16-bit system ID the receiver
// reports, then FirmwareQMX.dat. The file is read once and kept by the plug-in, so its two sources
// are compiled in here to forget the image and the cached model values before every input.

#include <cstring>
#include <string_view>

#include "support/fuzz_receiver.h"

#include "platform/firmware_info.cpp"
#include "platform/firmware_models.cpp"

namespace {

dword g_systemId = 0;
dword fuzz_system_id() { return g_systemId; }

void forget() {
  ForgetImage();
  cachedSystemType = 0;
  cachedRecSlots = 0;
  LibInitialized = 0;
}

void exercise() {
  const byte* header = nullptr;
  const byte* records = nullptr;
  if (LoadFirmwareDat(&header, &records) != 1) return;
  const dword count = FirmwareDatRecordCount();
  // Every counted record lies wholly inside the image.
  if (FWDAT_HEADER_SIZE + static_cast<uint64_t>(count) * FWDAT_RECORD_SIZE > firmwareImageLength) __builtin_trap();
  GetSystemType();
  HDD_NumberOfRECSlots();
  FirmwareDatMJD();
  const char* name = GetBoxelString(g_systemId);
  if (std::strlen(name) >= FWDAT_NAME_SIZE) __builtin_trap();
  const byte* model = FirmwareDatFindModel(g_systemId);
  if (model != nullptr && (model < records || model + FWDAT_RECORD_SIZE > header + firmwareImageLength))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz::receiver();
  g_systemId = fuzz::take_number(input, 2);
  RCV_GetSystemId = &fuzz_system_id;
  fuzz::write_file("ProgramFiles/FirmwareQMX.dat", reinterpret_cast<const uint8_t*>(input.data()), input.size());
  forget();
  exercise();
  forget();
  return 0;
}
