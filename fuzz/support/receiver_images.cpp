/*
 * Loads the bundled receivers as JSON and cuts the satellite one down to a shorter list whose
 * references still hold. The numbers that favourites and timers use are collected first, thinning
 * then gives each kept service its new number, and only after that are the references rewritten
 * through the same maps.
 */
#include "support/receiver_images.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace fuzz {

namespace {

using nlohmann::json;
using rcvemu::firmware::Family;

// Every service kept out of so many of the bundled satellite receiver's, besides the referenced ones.
constexpr std::size_t kTvStride = 24, kRadioStride = 12;
// Services copied onto the next satellite under the same keys.
constexpr std::size_t kClones = 24;

json read_bundled(const char* name) {
  const std::string path = std::string(LISTWARDEN_SOURCE_DIR) + "/receivers/" + name;
  std::ifstream in(path);
  // With exceptions off, bad JSON comes back as a discarded value, so it ends in the same message
  // as an unreadable file.
  json image = json::parse(in, nullptr, false);
  if (!in || image.is_discarded()) {
    std::fprintf(stderr, "fuzz: cannot read the receiver image %s\n", path.c_str());
    std::exit(1);
  }
  return image;
}

// The service numbers of one type that favourites and timers name.
void collect_references(const json& image, const char* type, std::map<unsigned, unsigned>& kept) {
  // The 0 is a placeholder: only the key matters until thin_services stores the new number.
  for (const json& group : image.value("favourites", json::array()))
    for (const json& ref : group["services"])
      if (ref.contains(type)) kept[ref[type].get<unsigned>()] = 0;
  for (const json& timer : image.value("timers", json::array()))
    if (timer["service"].contains(type)) kept[timer["service"][type].get<unsigned>()] = 0;
}

// Keeps every stride-th service and the referenced ones, in their order; kept maps old numbers to new.
json thin_services(const json& services, std::size_t stride, std::map<unsigned, unsigned>& kept) {
  json out = json::array();
  for (std::size_t i = 0; i < services.size(); ++i) {
    // With stride 24 and service 25 referenced, services 0, 24, 25 and 48 are kept as 0, 1, 2 and
    // 3.
    if (i % stride != 0 && !kept.count(static_cast<unsigned>(i))) continue;
    kept[static_cast<unsigned>(i)] = static_cast<unsigned>(out.size());
    out.push_back(services[i]);
  }
  return out;
}

json renumbered(const json& ref, const std::map<unsigned, unsigned>& tv, const std::map<unsigned, unsigned>& radio) {
  const bool isTv = ref.contains("tv");
  const unsigned number = ref[isTv ? "tv" : "radio"].get<unsigned>();
  return {{isTv ? "tv" : "radio", (isTv ? tv : radio).at(number)}};
}

json satellite_image() {
  json image = read_bundled("satellite.json");
  std::map<unsigned, unsigned> tv, radio;
  collect_references(image, "tv", tv);
  collect_references(image, "radio", radio);
  json tvServices = thin_services(image["tvServices"], kTvStride, tv);
  json radioServices = thin_services(image["radioServices"], kRadioStride, radio);
  const std::size_t satellites = image["satellites"].size();
  // Copies go at the end, so numbers already in the map stay right. The list grows with each pass,
  // so the size test stops only an empty list, where the modulo would divide by zero.
  for (std::size_t i = 0; i < kClones && i < tvServices.size(); ++i) {
    json copy = tvServices[i * 3 % tvServices.size()];
    copy["satellite"] = (copy["satellite"].get<std::size_t>() + 1) % satellites;
    // The old transponder index may not exist on the next satellite, so the copy takes index 0.
    copy["transponder"] = 0;
    tvServices.push_back(copy);
  }
  for (json& group : image["favourites"])
    for (json& ref : group["services"]) ref = renumbered(ref, tv, radio);
  for (json& timer : image["timers"]) timer["service"] = renumbered(timer["service"], tv, radio);
  image["tvServices"] = tvServices;
  image["radioServices"] = radioServices;
  image.erase("current");
  return image;
}

}  // namespace

// The first call builds all three images, whichever family it asks for, and the references stay
// valid until exit.
const json& receiver_image(Family family) {
  static const json satellite = satellite_image();
  static const json terrestrial = read_bundled("terrestrial.json");
  static const json cable = read_bundled("cable.json");
  if (family == Family::terrestrial) return terrestrial;
  if (family == Family::cable) return cable;
  return satellite;
}

}  // namespace fuzz
