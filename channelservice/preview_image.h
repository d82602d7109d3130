#pragma once
// Reading a receiver image (the emulator's JSON form) the way the plug-in sees its channel tables:
// the receiver family's system type, and whether an update record's new service is on the receiver
// with the record's new tuning.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "channeltables/records.h"
#include "record_layout.h"

namespace channelservice {

// 5 satellite, 6 terrestrial, 7 cable; nothing for another family.
std::optional<std::uint32_t> image_system_type(const nlohmann::json& image);

// An image's transponder as the plug-in's neutral record: frequency, symbol rate, ids, modulation,
// system and polarisation.
TransponderRecord image_transponder(const nlohmann::json& transponder);

// The services of an image by their keys, for finding a record's new service among thousands.
class ImageServices {
 public:
  // Throws nlohmann::json::exception when a service names a transponder the image lacks.
  ImageServices(const nlohmann::json& image, std::uint32_t systemType);

  // A service of the record's type with the new service's keys whose transponder lies on the
  // record's position, carries the new transport stream ids and tunes as the new transponder does.
  bool holds_new_service(const RecordBytes& record) const;

 private:
  struct Placed {
    std::uint16_t position;
    TransponderRecord transponder;
  };
  static std::uint64_t key(std::uint32_t type, std::uint16_t sid, std::uint16_t pmt, std::uint16_t pcr);
  std::uint32_t systemType_;
  std::unordered_map<std::uint64_t, std::vector<Placed>> byKeys_;
};

}  // namespace channelservice
