// Building a receiver image from a channel list.

#include "receiver_image.h"

#include <algorithm>

#include "hostlib/latin1.h"
#include "latin1_text.h"
#include "satellites_xml.h"

namespace importer {
namespace {

// Counted in ISO 8859-1 characters, one byte each, so the limit must be applied before the name is
// converted to UTF-8, where it may take more bytes.
constexpr std::size_t kPoolNameChars = 63;

// Where a transponder ended up in the image: its satellite's index, and its own index within that
// satellite. Neither is an index into ChannelList::transponders.
struct Placement {
  uint32_t satellite = 0;
  uint32_t transponder = 0;
};


// Keys that do not apply are left out rather than written as zero: terrestrial entries carry
// neither symbol rate nor modulation, and a modulation of 0 is omitted for the others too.
nlohmann::json transponder_json(const Transponder& t) {
  nlohmann::json out = {{"frequency", t.frequency}, {"identA", t.tsid}, {"identB", t.onid}};
  if (t.delivery != Delivery::terrestrial) out["symbolRate"] = t.symbolRate;
  if (t.delivery != Delivery::terrestrial && t.modulation != 0) out["modulation"] = t.modulation;
  if (t.delivery == Delivery::satellite) {
    out["polarisation"] = t.polarisation != 0 ? "H" : "V";
    out["system"] = t.system != 0 ? "DVB-S2" : "DVB-S";
  }
  return out;
}

nlohmann::json satellite_json(Delivery delivery, uint32_t position, const ImageOptions& options) {
  // The doubled braces make an object with one key. The array starts empty and build_image fills
  // it.
  nlohmann::json out = {{"transponders", nlohmann::json::array()}};
  if (delivery == Delivery::terrestrial) out["name"] = "DVB-T";
  if (delivery != Delivery::satellite) return out;
  const auto name = options.satelliteNames.find(position);
  // A position without a known name is labelled by its position alone. The label is ISO 8859-1,
  // while JSON strings must be UTF-8.
  out["name"] = hostlib::latin1_to_utf8(satellite_label(position, name == options.satelliteNames.end() ? "" : name->second));
  out["position"] = position;
  return out;
}

std::string service_name(Service& s, ChannelList& list) {
  // A name that was changed and ended up empty, such as one whose characters were all dropped,
  // counts once.
  if (s.nameChanged || s.name.empty()) ++list.leftOut.renamedNames;
  if (s.name.empty()) {
    list.notes.push_back("service " + std::to_string(s.serviceId) + " has no name; named \"SID " +
                         std::to_string(s.serviceId) + "\"");
    return "SID " + std::to_string(s.serviceId);
  }
  if (s.name.size() > kPoolNameChars) {
    ++list.leftOut.cutNames;
    list.notes.push_back("name cut to 63 characters: " + hostlib::latin1_to_utf8(s.name));
  }
  // A name can count as both renamed and cut. The result may be shorter than 63 characters, since
  // cut() also removes a space left at the end.
  return cut(s.name, kPoolNameChars);
}

nlohmann::json service_json(Service& s, const Placement& at, ChannelList& list) {
  nlohmann::json out = {{"name", hostlib::latin1_to_utf8(service_name(s, list))},
                        {"serviceId", s.serviceId},
                        {"pmtPid", s.pmtPid},
                        {"pcrPid", s.pcrPid},
                        {"satellite", at.satellite},
                        {"transponder", at.transponder},
                        {"tuners", 3},
                        {"scrambled", s.scrambled}};
  if (!s.provider.empty()) out["provider"] = hostlib::latin1_to_utf8(s.provider);
  return out;
}

// What an earlier build of the same list counted is counted afresh.
void reset_image_counts(LeftOut& leftOut) {
  leftOut.otherDelivery = leftOut.renamedNames = leftOut.cutNames = 0;
  // Only the entries that build_image adds are removed. Those with other reasons come from reading
  // the file and have to survive a rebuild.
  std::erase_if(leftOut.services, [](const LeftOutService& s) { return s.reason == LeftOutReason::otherDelivery; });
}

// East positive, so that sorting runs east to west.
int signed_position(uint32_t position) { return position > 1800 ? static_cast<int>(position) - 3600 : static_cast<int>(position); }

}  // namespace

const char* delivery_name(Delivery delivery) {
  switch (delivery) {
    case Delivery::satellite: return "satellite";
    case Delivery::terrestrial: return "terrestrial";
    case Delivery::cable: return "cable";
  }
  return "";
}

std::vector<uint32_t> satellite_positions(const ChannelList& list, Delivery delivery) {
  std::vector<uint32_t> positions;
  for (const Transponder& t : list.transponders)
    if (t.delivery == delivery && std::find(positions.begin(), positions.end(), t.position) == positions.end())
      positions.push_back(t.position);
  // Positions above 1800 are west and compare as negative: 130, 3300 and 192 sort as 192, 130,
  // 3300 because 3300 counts as -300.
  std::sort(positions.begin(), positions.end(), [](uint32_t a, uint32_t b) { return signed_position(a) > signed_position(b); });
  return positions;
}

// Works in two passes: transponders are placed first, then services look up their placement by
// index in the list. The list is not const because the counts, notes and left-out services are
// written back to it.
nlohmann::json build_image(ChannelList& list, const ImageOptions& options) {
  reset_image_counts(list.leftOut);
  const std::vector<uint32_t> positions = satellite_positions(list, options.delivery);
  nlohmann::json satellites = nlohmann::json::array();
  for (uint32_t position : positions) satellites.push_back(satellite_json(options.delivery, position, options));
  // A terrestrial or cable image keeps its single entry even when the list has no such
  // transponder; a satellite image may have none.
  if (positions.empty() && options.delivery != Delivery::satellite) satellites.push_back(satellite_json(options.delivery, 0, options));
  std::map<std::size_t, Placement> placements;
  for (std::size_t i = 0; i < list.transponders.size(); ++i) {
    const Transponder& t = list.transponders[i];
    if (t.delivery != options.delivery) continue;
    // The search always succeeds, as positions was collected from these same transponders, and
    // satellites was filled in the same order, so the index fits both.
    const auto sat = static_cast<uint32_t>(std::find(positions.begin(), positions.end(), t.position) - positions.begin());
    nlohmann::json& tps = satellites[sat]["transponders"];
    // The size before the push is the new entry's index. With list transponders at 130, 192 and
    // 192, the placements are {1, 0}, {0, 0} and {0, 1}.
    placements[i] = {sat, static_cast<uint32_t>(tps.size())};
    tps.push_back(transponder_json(t));
  }
  nlohmann::json tv = nlohmann::json::array(), radio = nlohmann::json::array();
  for (Service& s : list.services) {
    // Transponders of another delivery were skipped above, so their services find no placement
    // here.
    const auto at = placements.find(s.transponder);
    if (at == placements.end()) leave_out(list, LeftOutReason::otherDelivery, s);
    else (s.radio ? radio : tv).push_back(service_json(s, at->second, list));
  }
  return {{"model", options.model}, {"family", delivery_name(options.delivery)}, {"satellites", satellites},
          {"tvServices", tv},       {"radioServices", radio}};
}

}  // namespace importer
