// Writing a receiver image as VDR's channels.conf.

#include <cstdio>

#include "list_export.h"

namespace importer {
namespace {

using nlohmann::json;

// The image holds no video PID. VDR takes a channel without one for radio, so a TV service gets
// its PCR PID (which is the video PID on almost every service) or, where it caches none, this
// placeholder; VDR learns the real PIDs from the stream when it tunes the channel. A radio
// service is "0+PCR": no video, its PCR PID kept.
constexpr unsigned kUnknownVideoPid = 0x1FFF;
// The image knows that a service is scrambled, not by which system: VDR's CA field gets a
// placeholder system, which VDR also replaces from the stream.
constexpr const char* kUnknownCaSystem = "FFFF";
// VDR's convention for the symbol-rate field of terrestrial channels.
constexpr unsigned kTerrestrialSymbolRate = 27500;

unsigned field(const json& object, const char* key) { return object.value(key, 0u); }

// ':' is VDR's field separator and stands as '|' in names and providers; ',' starts the short
// name and ';' the provider, so inside a name they become '.'.
std::string vdr_text(std::string text, bool name) {
  for (char& c : text) {
    if (c == ':') c = '|';
    else if (name && (c == ',' || c == ';')) c = '.';
  }
  return text;
}

std::string source(const std::string& family, const json& sat) {
  if (family == "terrestrial") return "T";
  if (family == "cable") return "C";
  const unsigned position = field(sat, "position");
  const bool west = position > 1800;
  const unsigned tenths = west ? 3600 - position : position;
  char text[16];
  std::snprintf(text, sizeof text, "S%u.%u%c", tenths / 10, tenths % 10, west ? 'W' : 'E');
  return text;
}

// VDR's modulation codes: QPSK 2, 8PSK 5, 16APSK 6 on satellite; the QAM order on cable.
std::string parameters(const std::string& family, const json& tp) {
  const unsigned modulation = field(tp, "modulation");
  if (family == "terrestrial") return "B8";
  if (family == "cable") return modulation >= 1 && modulation <= 5 ? "M" + std::to_string(16u << (modulation - 1)) : "";
  static constexpr unsigned kSatellite[] = {0, 2, 5, 6};
  std::string out = tp.value("polarisation", "H") == "V" ? "V" : "H";
  if (modulation >= 1 && modulation <= 3) out += "M" + std::to_string(kSatellite[modulation]);
  return out + (tp.value("system", "DVB-S") == "DVB-S2" ? "S1" : "S0");
}

std::string channel_line(const json& image, const json& service, bool radio) {
  const std::string family = image.value("family", "");
  const json& sat = image["satellites"][field(service, "satellite")];
  const json& tp = sat["transponders"][field(service, "transponder")];
  const unsigned pcr = field(service, "pcrPid");
  std::string pids;
  if (radio) pids = pcr != 0 ? "0+" + std::to_string(pcr) : "0";
  else pids = pcr != 0 ? std::to_string(pcr) : std::to_string(kUnknownVideoPid) + "+0";
  std::string name = vdr_text(service.value("name", ""), true);
  if (service.contains("provider")) name += ";" + vdr_text(service.value("provider", ""), false);
  const unsigned symbolRate = family == "terrestrial" ? kTerrestrialSymbolRate : field(tp, "symbolRate");
  return name + ":" + std::to_string(field(tp, "frequency")) + ":" + parameters(family, tp) + ":" + source(family, sat) +
         ":" + std::to_string(symbolRate) + ":" + pids + ":0:0:" + (service.value("scrambled", false) ? kUnknownCaSystem : "0") +
         ":" + std::to_string(field(service, "serviceId")) + ":" + std::to_string(field(tp, "identB")) + ":" +
         std::to_string(field(tp, "identA")) + ":0\n";
}

}  // namespace

std::string vdr_channels(const json& image) {
  std::string out;
  for (const auto& [key, radio] : {std::pair{"tvServices", false}, std::pair{"radioServices", true}}) {
    const auto list = image.find(key);
    if (list == image.end()) continue;
    out += radio ? ":Radio\n" : ":TV\n";
    for (const json& service : *list) out += channel_line(image, service, radio);
  }
  return out;
}

}  // namespace importer
