// Writing a receiver image as Enigma2's lamedb (version 4), satellites.xml and bouquets.

#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "latin1_text.h"
#include "list_export.h"

namespace importer {
namespace {

using nlohmann::json;

// Namespaces of the two deliveries that have no orbital position.
constexpr uint32_t kTerrestrialNamespace = 0xEEEE0000;
constexpr uint32_t kCableNamespace = 0xFFFF0000;
// Written in decimal in lamedb and in hexadecimal in service references; 1 and 2 look the same in
// both.
constexpr uint32_t kTvType = 1;
constexpr uint32_t kRadioType = 2;

// Holds up to 255 characters and cuts the rest, so names and providers, whose length is open, are
// appended outside it. The values must match the pattern's conversions, since they go straight to
// snprintf.
std::string format(const char* pattern, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

// A missing key gives a shared empty array, so callers can loop without a check. The reference
// points into `object`, which has to outlive it.
const json& list_of(const json& object, const char* key) {
  static const json none = json::array();
  const auto found = object.find(key);
  return found == object.end() ? none : *found;
}

// A missing key reads as 0, the same as a stored 0.
unsigned field(const json& object, const char* key) { return object.value(key, 0u); }

// Position east of Greenwich in tenths of a degree as satellites.xml and lamedb's parameter line
// write it: west is negative.
int signed_position(unsigned position) { return position > 1800 ? static_cast<int>(position) - 3600 : static_cast<int>(position); }

// lamedb's keys of every transponder of the image, by satellite and transponder: the namespace
// holds the position in its high 16 bits; where two transponders of one position share TSID and
// ONID, the low 16 bits hold the frequency in MHz (then the next free value) to keep them apart,
// as Enigma2 does for such lists.
struct Keys {
  // Indexed as ns[satellite][transponder], parallel to the image's own arrays, so a service's two
  // indexes find its namespace directly.
  std::vector<std::vector<uint32_t>> ns;
};

// Goes over each satellite's transponders twice: first to count how often a TSID and ONID pair
// occurs, then to give out the keys in image order.
Keys transponder_keys(const json& image) {
  const std::string family = image.value("family", "");
  const json& sats = list_of(image, "satellites");
  Keys keys;
  for (const json& sat : sats) {
    // Position 192 gives 0x00C00000 and position 3592 gives 0x0E080000; the unsigned position goes
    // in here, not the signed one.
    const uint32_t high = family == "satellite" ? field(sat, "position") << 16
                          : family == "terrestrial" ? kTerrestrialNamespace : kCableNamespace;
    const json& tps = list_of(sat, "transponders");
    std::map<std::pair<unsigned, unsigned>, unsigned> shared;
    // The count must be complete before any key is made, since the first transponder of a shared
    // pair also gets its frequency in the low bits.
    for (const json& tp : tps) ++shared[{field(tp, "identA"), field(tp, "identB")}];
    std::set<std::tuple<uint32_t, unsigned, unsigned>> taken;
    std::vector<uint32_t>& out = keys.ns.emplace_back();
    for (const json& tp : tps) {
      const unsigned tsid = field(tp, "identA"), onid = field(tp, "identB");
      // Satellite frequencies are in MHz already, the others in kHz: 514000 becomes 514.
      const unsigned mhz = family == "satellite" ? field(tp, "frequency") : field(tp, "frequency") / 1000;
      // Two transponders at position 192 with the same pair, both on 11494 MHz but of different
      // polarisation, both start from 0x2CE6. The first becomes 00c02ce6; the loop finds that
      // taken and makes the second 00c02ce7. A pair that occurs once keeps 0.
      uint32_t low = shared[{tsid, onid}] > 1 ? mhz & 0xFFFF : 0;
      while (taken.contains({high | low, tsid, onid})) low = (low + 1) & 0xFFFF;
      taken.insert({high | low, tsid, onid});
      // One value for each transponder, in the same order as the image, or the lookup by index
      // would give another transponder's namespace.
      out.push_back(high | low);
    }
  }
  return keys;
}

// The image keeps two bits of modulation: 1 QPSK, 2 8PSK, 3 for both APSK kinds (written as 16APSK).
unsigned lamedb_modulation(unsigned modulation) { return modulation == 3 ? 4 : modulation; }

// Scales the image's units to the file's: satellite MHz to kHz (11494 to 11494000), terrestrial
// kHz to Hz, symbol rates from kS/s to S/s. A cable frequency is in kHz on both sides and stays as
// it is.
std::string parameter_line(const std::string& family, const json& sat, const json& tp) {
  if (family == "satellite")
    return format("\ts %u:%u:%u:0:%d:2:0:%u:%u:0:2", field(tp, "frequency") * 1000, field(tp, "symbolRate") * 1000,
                  tp.value("polarisation", "H") == "V" ? 1u : 0u, signed_position(field(sat, "position")),
                  tp.value("system", "DVB-S") == "DVB-S2" ? 1u : 0u, lamedb_modulation(field(tp, "modulation")));
  // The image supplies just the frequency here; the other fields are fixed.
  if (family == "terrestrial") return format("\tt %u:0:5:5:3:2:4:4:2:0:0:0", field(tp, "frequency") * 1000);
  return format("\tc %u:%u:2:%u:0:0:0", field(tp, "frequency"), field(tp, "symbolRate") * 1000, field(tp, "modulation"));
}

struct ServiceKey {
  uint32_t ns = 0;
  unsigned tsid = 0, onid = 0;
};

// The satellite and transponder indexes are used unchecked, so the image must be one whose
// references hold, and `keys` must come from this same image.
ServiceKey service_key(const json& image, const Keys& keys, const json& service) {
  const unsigned s = field(service, "satellite"), t = field(service, "transponder");
  const json& tp = image["satellites"][s]["transponders"][t];
  return {keys.ns[s][t], field(tp, "identA"), field(tp, "identB")};
}

// A PID of 0 means none is known and writes no entry. With pmtPid 100 and pcrPid 101 the line
// gains ",c:190064,c:030065", the PIDs being four hexadecimal digits.
std::string details_line(const json& service) {
  std::string line = "p:" + service.value("provider", "");
  if (field(service, "pmtPid") != 0) line += format(",c:19%04x", field(service, "pmtPid"));
  if (field(service, "pcrPid") != 0) line += format(",c:03%04x", field(service, "pcrPid"));
  // The image has just a flag for scrambling, so one fixed entry stands for it.
  if (service.value("scrambled", false)) line += ",C:0000";
  return line;
}

// A transponder is its key line, its parameter line and a closing "/"; a service is its key line,
// its name and its details line. The file is read by position, so none of these lines may be
// dropped, even when a name is empty.
std::string lamedb(const json& image, const Keys& keys) {
  const std::string family = image.value("family", "");
  std::string out = "eDVB services /4/\ntransponders\n";
  const json& sats = list_of(image, "satellites");
  for (std::size_t s = 0; s < sats.size(); ++s) {
    const json& tps = list_of(sats[s], "transponders");
    for (std::size_t t = 0; t < tps.size(); ++t)
      out += format("%08x:%04x:%04x\n", keys.ns[s][t], field(tps[t], "identA"), field(tps[t], "identB")) +
             parameter_line(family, sats[s], tps[t]) + "\n/\n";
  }
  out += "end\nservices\n";
  // Both kinds go into the one services section, TV first; the type at the end of the key line
  // tells them apart.
  for (const auto& [key, type] : {std::pair{"tvServices", kTvType}, std::pair{"radioServices", kRadioType}})
    for (const json& service : list_of(image, key)) {
      const ServiceKey k = service_key(image, keys, service);
      // The service ID and the three key parts are hexadecimal, the type decimal: ID 28106 is
      // written as 6dca.
      out += format("%04x:%08x:%04x:%04x:%u:0\n", field(service, "serviceId"), k.ns, k.tsid, k.onid, type) +
             service.value("name", "") + "\n" + details_line(service) + "\n";
    }
  return out + "end\n";
}

// Works byte by byte, which is right for ISO 8859-1, where a byte is a character. One pass over
// the input means that the "&" of an inserted entity is not escaped again.
std::string xml_text(const std::string& latin1) {
  std::string out;
  for (const char c : latin1) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string satellites_xml(const json& image) {
  std::string out = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<satellites>\n";
  for (const json& sat : list_of(image, "satellites")) {
    // The name is converted before it is escaped, so that its bytes fit the encoding declared in
    // the first line.
    out += "  <sat name=\"" + xml_text(to_latin1(sat.value("name", ""))) + "\" flags=\"0\" position=\"" +
           std::to_string(signed_position(field(sat, "position"))) + "\">\n";
    for (const json& tp : list_of(sat, "transponders"))
      out += format("    <transponder frequency=\"%u\" symbol_rate=\"%u\" polarization=\"%u\" fec_inner=\"0\" "
                    "system=\"%u\" modulation=\"%u\" />\n",
                    field(tp, "frequency") * 1000, field(tp, "symbolRate") * 1000,
                    tp.value("polarisation", "H") == "V" ? 1u : 0u, tp.value("system", "DVB-S") == "DVB-S2" ? 1u : 0u,
                    lamedb_modulation(field(tp, "modulation")));
    out += "  </sat>\n";
  }
  return out + "</satellites>\n";
}

bool only_radio(const json& group) {
  const json& services = list_of(group, "services");
  // An empty group would pass the loop below and count as radio; it is to stay a TV bouquet.
  if (services.empty()) return false;
  for (const json& ref : services)
    if (!ref.contains("radio")) return false;
  return true;
}

// The service reference of an entry: 1:0:TYPE:SID:TSID:ONID:NAMESPACE:0:0:0:
std::string reference(const json& image, const Keys& keys, const json& ref) {
  // An entry holds its index under "radio" or "tv", and the same choice picks the service array
  // and the type.
  const bool radio = ref.contains("radio");
  const json& service = image[radio ? "radioServices" : "tvServices"][ref.value(radio ? "radio" : "tv", 0u)];
  const ServiceKey k = service_key(image, keys, service);
  // No leading zeros here, unlike in lamedb: service 28106 in namespace 0x00C00000 gives 6DCA and
  // C00000.
  return format("1:0:%X:%X:%X:%X:%X:0:0:0:", radio ? kRadioType : kTvType, field(service, "serviceId"), k.tsid, k.onid, k.ns);
}

}  // namespace

// Group 0 named "Sport HD" becomes userbouquet.01_sport_hd.tv. The number keeps groups of the same
// name in separate files and, up to 99 groups, makes name order the same as group order.
std::string bouquet_file_name(std::size_t group, const std::string& name, bool radio) {
  std::string stem = format("%02zu_", group + 1);
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // Works on bytes, so a character of several bytes gives as many underscores; what is left is
    // plain ASCII for any file system.
    stem += plain ? c : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : '_';
  }
  return "userbouquet." + stem + (radio ? ".radio" : ".tv");
}

// The keys are made once and shared, so that the references in the bouquets name the same
// transponders as lamedb does.
std::vector<ExportFile> enigma2_files(const json& image) {
  const Keys keys = transponder_keys(image);
  std::vector<ExportFile> files = {{"lamedb", lamedb(image, keys)}};
  if (image.value("family", "") == "satellite") files.push_back({"satellites.xml", satellites_xml(image)});
  // The importer takes the TV bouquets first and the radio bouquets after them, so only the
  // groups of radio services at the end of the list become radio bouquets: the order survives.
  const json& groups = list_of(image, "favourites");
  // Counts back from the end while groups hold radio services alone. For TV, radio, TV, radio,
  // radio it stops at 3: the second group stays a TV bouquet, though it holds only radio, because
  // moving it would change the order.
  std::size_t firstRadio = groups.size();
  while (firstRadio > 0 && only_radio(groups[firstRadio - 1])) --firstRadio;
  std::string tvIndex = "#NAME Bouquets (TV)\n", radioIndex = "#NAME Bouquets (Radio)\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const bool radio = g >= firstRadio;
    const std::string name = groups[g].value("name", "");
    // The index and the file list must use this same name, or the index would point to a bouquet
    // that is not there.
    const std::string file = bouquet_file_name(g, name, radio);
    (radio ? radioIndex : tvIndex) += format("#SERVICE 1:7:%u:0:0:0:0:0:0:0:", radio ? kRadioType : kTvType) +
                                      "FROM BOUQUET \"" + file + "\" ORDER BY bouquet\n";
    std::string text = "#NAME " + name + "\n";
    for (const json& ref : list_of(groups[g], "services")) text += "#SERVICE " + reference(image, keys, ref) + "\n";
    files.push_back({file, text});
  }
  // Both indexes are written even when one has no bouquet; it then holds its #NAME line alone.
  files.push_back({"bouquets.tv", tvIndex});
  files.push_back({"bouquets.radio", radioIndex});
  return files;
}

}  // namespace importer
