/*
 * Converts a parsed JSON image into the importer's flat channel list. The satellites are read
 * first, and the index at which each one's transponders begin is kept; the TV and radio services
 * then use those starts to turn a satellite and transponder pair into one index. Each reader is
 * handed the path of what it reads, so an error names its place, such as
 * satellites[0].transponders[3].frequency. The first error ends the reading with an exception, and
 * no partial list comes back.
 */
#include "image_channel_list.h"

#include <stdexcept>
#include <string>

#include "importer/latin1_text.h"
#include "list_changes.h"

namespace channelservice {
namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& path, const std::string& why) {
  throw std::runtime_error(path + ": " + why);
}

// The reference points into the given object, which must outlive it. Unlike number() and text(),
// this treats a missing member as an error.
const json& member(const json& object, const char* name, const std::string& path) {
  if (!object.is_object()) fail(path, "must be an object");
  auto found = object.find(name);
  if (found == object.end()) fail(path + "." + name, "is missing");
  return *found;
}

const json& array_member(const json& object, const char* name, const std::string& path) {
  const json& value = member(object, name, path);
  if (!value.is_array()) fail(path + "." + name, "must be a list");
  return value;
}

// A missing field gives the fallback without an error, but one that is present must be an unsigned
// integer: -1 and 2.5 are refused.
std::uint32_t number(const json& object, const char* name, const std::string& path, std::uint32_t largest,
                     std::uint32_t fallback) {
  if (!object.contains(name)) return fallback;
  const json& value = object[name];
  // Compared in 64 bits before narrowing; otherwise 4294967296 would turn into 0 and pass.
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > largest)
    fail(path + "." + name, "must be a number from 0 to " + std::to_string(largest));
  return value.get<std::uint32_t>();
}

std::string text(const json& object, const char* name, const std::string& path) {
  if (!object.contains(name)) return {};
  if (!object[name].is_string()) fail(path + "." + name, "must be a text");
  return object[name].get<std::string>();
}

importer::Transponder transponder_of(const json& t, importer::Delivery delivery, std::uint32_t position,
                                     const std::string& path) {
  importer::Transponder out;
  out.delivery = delivery;
  out.position = position;
  out.frequency = number(t, "frequency", path, 0xFFFFFFFF, 0);
  // The limits here and on modulation match the 16 and 8 bits that transponder_record in
  // list_changes.cpp casts to, so nothing is cut off there.
  out.symbolRate = number(t, "symbolRate", path, 0xFFFF, 0);
  out.modulation = number(t, "modulation", path, 255, 0);
  out.tsid = static_cast<std::uint16_t>(number(t, "identA", path, 0xFFFF, 0));
  out.onid = static_cast<std::uint16_t>(number(t, "identB", path, 0xFFFF, 0));
  // Any text but "H", and a missing field too, counts as 0; the system below treats all but
  // "DVB-S2" the same way.
  out.polarisation = text(t, "polarisation", path) == "H" ? 1 : 0;
  out.system = text(t, "system", path) == "DVB-S2" ? 1 : 0;
  return out;
}

// First transponder index of each satellite in the list's transponders.
std::vector<std::size_t> read_satellites(const json& image, importer::Delivery delivery, importer::ChannelList& list) {
  const json& satellites = array_member(image, "satellites", "image");
  std::vector<std::size_t> first;
  for (std::size_t s = 0; s < satellites.size(); ++s) {
    const std::string path = "satellites[" + std::to_string(s) + "]";
    std::uint32_t position = 0;
    if (delivery == importer::Delivery::satellite) {
      // Called only for its check: number() alone would take a missing position as 0, and a
      // satellite receiver's image must state it.
      member(satellites[s], "position", path);
      position = number(satellites[s], "position", path, 0xFFFF, 0);
    }
    // Three transponders on the first satellite and two on the second make first {0, 3, 5}.
    first.push_back(list.transponders.size());
    const json& tps = array_member(satellites[s], "transponders", path);
    for (std::size_t t = 0; t < tps.size(); ++t)
      list.transponders.push_back(transponder_of(tps[t], delivery, position, path + ".transponders[" + std::to_string(t) + "]"));
  }
  // The closing entry gives the last satellite an end, so read_services can check every
  // satellite's range in the same way.
  first.push_back(list.transponders.size());
  return first;
}

void read_services(const json& image, const char* table, bool radio, const std::vector<std::size_t>& first,
                   importer::ChannelList& list) {
  // An image may lack one of the two tables; channel_list_from_image refuses it only when no
  // service comes from either.
  if (!image.contains(table)) return;
  const json& services = array_member(image, table, "image");
  for (std::size_t i = 0; i < services.size(); ++i) {
    const json& s = services[i];
    const std::string path = std::string(table) + "[" + std::to_string(i) + "]";
    const std::uint32_t sat = number(s, "satellite", path, 0xFFFF, 0), tp = number(s, "transponder", path, 0xFFFF, 0);
    // With first {0, 3, 5}, satellite 1 and transponder 1 give index 4, while transponder 2 gives
    // 5, which is past the end. The test on sat must come first, as it keeps first[sat + 1] within
    // the vector.
    if (sat + 1 >= first.size() || first[sat] + tp >= first[sat + 1]) fail(path, "names a transponder the image lacks");
    importer::Service out;
    out.transponder = first[sat] + tp;
    out.serviceId = static_cast<std::uint16_t>(number(s, "serviceId", path, 0xFFFF, 0));
    out.pmtPid = static_cast<std::uint16_t>(number(s, "pmtPid", path, 0xFFFF, 0));
    out.pcrPid = static_cast<std::uint16_t>(number(s, "pcrPid", path, 0xFFFF, 0));
    out.radio = radio;
    // Only a JSON true sets this; a missing field or a value of another type reads as false
    // without an error.
    out.scrambled = s.contains("scrambled") && s["scrambled"] == true;
    out.name = importer::to_latin1(text(s, "name", path));
    out.provider = importer::to_latin1(text(s, "provider", path));
    out.line = i + 1;
    list.services.push_back(std::move(out));
  }
}

}  // namespace

importer::ChannelList channel_list_from_image(const json& image) {
  const auto delivery = delivery_from_name(text(image, "family", "image"));
  if (!delivery) fail("image.family", "must be satellite, terrestrial or cable");
  importer::ChannelList list;
  // Must come before the services, which need both the filled transponder list and these starts.
  const std::vector<std::size_t> first = read_satellites(image, *delivery, list);
  read_services(image, "tvServices", false, first, list);
  read_services(image, "radioServices", true, first, list);
  if (list.services.empty()) fail("image", "holds no services");
  return list;
}

}  // namespace channelservice
