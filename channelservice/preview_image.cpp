/*
 * Reads a receiver image's JSON into record structs and answers whether an update record's new
 * service is on that receiver. The constructor goes through the TV and radio services once and
 * files each under its type, service id and PIDs. A lookup then compares position, transport
 * stream ids and tuning for just the services under the record's key.
 */
#include "preview_image.h"

#include <string>

#include "channeltables/transponder_tuning.h"
#include "hostlib/family_names.h"

namespace channelservice {
namespace {

using nlohmann::json;

// A missing key reads as 0, but a key holding text throws the JSON library's type error.
unsigned number_or_zero(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? 0u : it->get<unsigned>();
}

}  // namespace

std::optional<std::uint32_t> image_system_type(const json& image) {
  const auto family = image.find("family");
  if (family == image.end() || !family->is_string()) return std::nullopt;
  return hostlib::family_system_type(family->get<std::string>());
}

TransponderRecord image_transponder(const json& tp) {
  // Fields the image form does not supply stay 0.
  TransponderRecord r{};
  r.frequency = number_or_zero(tp, "frequency");
  r.symbolRate = static_cast<std::uint16_t>(number_or_zero(tp, "symbolRate"));
  r.identA = static_cast<std::uint16_t>(number_or_zero(tp, "identA"));
  r.identB = static_cast<std::uint16_t>(number_or_zero(tp, "identB"));
  r.modulation = static_cast<std::uint8_t>(number_or_zero(tp, "modulation"));
  r.system = tp.value("system", std::string()) == "DVB-S2" ? 1 : 0;
  r.polarisation = tp.value("polarisation", std::string()) == "H" ? 1 : 0;
  return r;
}

// The type starts at bit 48, the service id at 32, the PMT PID at 16 and the PCR PID at 0. Type 1
// with 0x0010, 0x0100 and 0x0101 gives 0x0001001001000101. Types have to stay below 65536 for keys
// to remain distinct.
std::uint64_t ImageServices::key(std::uint32_t type, std::uint16_t sid, std::uint16_t pmt, std::uint16_t pcr) {
  return static_cast<std::uint64_t>(type) << 48 | static_cast<std::uint64_t>(sid) << 32 |
         static_cast<std::uint64_t>(pmt) << 16 | pcr;
}

ImageServices::ImageServices(const json& image, std::uint32_t systemType) : systemType_(systemType) {
  const json& satellites = image.at("satellites");
  // The place in this array is the type number in the key, 0 for TV and 1 for radio, so the order
  // has to match the record's type field.
  const char* lists[] = {"tvServices", "radioServices"};
  for (std::uint32_t type = 0; type < 2; ++type) {
    for (const json& s : image.at(lists[type])) {
      const json& satellite = satellites.at(s.at("satellite").get<std::size_t>());
      // The transponder index counts within its own satellite, not across the image.
      const json& tp = satellite.at("transponders").at(s.at("transponder").get<std::size_t>());
      byKeys_[key(type, s.at("serviceId").get<std::uint16_t>(), s.at("pmtPid").get<std::uint16_t>(),
                  s.at("pcrPid").get<std::uint16_t>())]
          .push_back({static_cast<std::uint16_t>(number_or_zero(satellite, "position")), image_transponder(tp)});
    }
  }
}

bool ImageServices::holds_new_service(const RecordBytes& record) const {
  const auto service = read_part<ServiceRecord>(record, kNewServiceOffset);
  const auto wanted = read_part<TransponderRecord>(record, kNewTransponderOffset);
  const auto position = read_part<SatelliteRecord>(record, kSatelliteOffset).position;
  const auto found = byKeys_.find(key(read_le(record, kTypeOffset, 4), service.serviceId, service.pmtPid, service.pcrPid));
  if (found == byKeys_.end()) return false;
  // Several services can share one key on different transponders, so a mismatch moves on to the
  // next candidate.
  for (const Placed& p : found->second)
    if (p.position == position && p.transponder.identA == wanted.identA && p.transponder.identB == wanted.identB &&
        TransponderTuningSame(&p.transponder, &wanted, systemType_))
      return true;
  return false;
}

}  // namespace channelservice
