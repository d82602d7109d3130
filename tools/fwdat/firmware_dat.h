#ifndef FWDAT_FIRMWARE_DAT_H
#define FWDAT_FIRMWARE_DAT_H

// The firmware information file: a 20-byte header (magic 0x12345678, compile date as year << 16 |
// month << 8 | day, a zero word, the model count, an unused word) and one 348-byte record per
// model (system ID at 0, NUL-terminated name at 4, system type at 292, remote-control type at 320,
// recording slots at 324), all little-endian.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fwdat {

struct Model {
  uint16_t systemId = 0;
  std::string name;  // ISO 8859-1
  uint32_t systemType = 0;
  uint32_t remoteType = 1;
  uint32_t recordingSlots = 0;
};

struct Description {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  std::vector<Model> models;
};

constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kRecordSize = 348;
constexpr std::size_t kNameOffset = 4;
constexpr std::size_t kSystemTypeOffset = 292;
constexpr std::size_t kRemoteTypeOffset = 320;
constexpr std::size_t kRecordingSlotsOffset = 324;
constexpr std::size_t kNameChars = kSystemTypeOffset - kNameOffset - 1;

// Reads the readable description; false with a message naming the faulty field.
bool read_description(const nlohmann::json& description, Description& out, std::string& error);
std::vector<uint8_t> encode(const Description& description);

}  // namespace fwdat

#endif
