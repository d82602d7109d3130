// Reading Enigma2's lamedb into a channel list.

#include "lamedb.h"

#include <map>

#include "latin1_text.h"
#include "text_fields.h"

namespace importer {
namespace {

constexpr uint32_t kPmtCache = 0x19;
constexpr uint32_t kPcrCache = 0x03;
constexpr uint32_t kRadioService = 2;
constexpr uint32_t kAdvancedCodecRadio = 10;
constexpr uint32_t kDataService = 12;

struct Reader {
  std::istream& in;
  ChannelList list;
  std::map<std::string, std::size_t> transponderByKey;  // "namespace:tsid:onid" as the file writes it
  std::size_t line = 0;

  bool next(std::string& text) {
    if (!std::getline(in, text)) return false;
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return true;
  }
  void note(const std::string& what, std::size_t at = 0) {
    list.notes.push_back(line_note("lamedb", at != 0 ? at : line, what));
  }
};

// Polarisation codes 0 H, 1 V, 2 L, 3 R: circular left is tuned like horizontal, right like vertical.
uint32_t polarisation_of(uint32_t code) { return code == 0 || code == 2 ? 1 : 0; }

// Modulation codes 1 QPSK, 2 8PSK, 3 QAM16, 4 16APSK, 5 32APSK; the firmware's 2 bits keep 0 to 3.
uint32_t modulation_of(uint32_t code) { return code > 3 ? 3 : code; }

std::optional<Transponder> satellite_parameters(const std::vector<std::string_view>& f) {
  if (f.size() < 7) return std::nullopt;
  const auto freq = parse_number(f[0], 10), sr = parse_number(f[1], 10), pol = parse_number(f[2], 10, 3);
  if (!freq || !sr || !pol) return std::nullopt;
  Transponder t;
  t.frequency = (*freq + 500) / 1000;
  t.symbolRate = *sr / 1000;
  t.polarisation = polarisation_of(*pol);
  if (f.size() >= 9) {
    const auto system = parse_number(f[7], 10, 1), modulation = parse_number(f[8], 10);
    if (!system || !modulation) return std::nullopt;
    t.system = *system;
    t.modulation = modulation_of(*modulation);
  }
  return t;
}

std::optional<Transponder> parameters_of(std::string_view text) {
  if (text.size() < 3 || text[0] != '\t' || text[2] != ' ') return std::nullopt;
  const auto f = split(text.substr(3), ':');
  std::optional<Transponder> t;
  if (text[1] == 's') return satellite_parameters(f);
  const auto freq = parse_number(f[0], 10);
  if (!freq) return std::nullopt;
  t.emplace();
  if (text[1] == 't') {
    t->delivery = Delivery::terrestrial;
    t->frequency = *freq / 1000;  // Hz
  } else if (text[1] == 'c' && f.size() >= 4) {
    t->delivery = Delivery::cable;
    t->frequency = *freq;  // kHz
    const auto sr = parse_number(f[1], 10), modulation = parse_number(f[3], 10, 255);
    if (!sr || !modulation) return std::nullopt;
    t->symbolRate = *sr / 1000;
    t->modulation = *modulation;
  } else {
    return std::nullopt;
  }
  return t;
}

bool read_transponder(Reader& r, const std::string& key) {
  const auto ids = split(key, ':');
  std::string parameters, end;
  if (!r.next(parameters)) return false;
  const auto ns = ids.size() == 3 ? parse_number(ids[0], 16) : std::nullopt;
  const auto tsid = ids.size() == 3 ? parse_number(ids[1], 16, 0xFFFF) : std::nullopt;
  const auto onid = ids.size() == 3 ? parse_number(ids[2], 16, 0xFFFF) : std::nullopt;
  auto t = parameters_of(parameters);
  if (!r.next(end)) return false;
  if (!ns || !tsid || !onid || !t || end != "/") {
    r.note("cannot read the transponder " + key, r.line - 2);
    return true;
  }
  t->tsid = static_cast<uint16_t>(*tsid);
  t->onid = static_cast<uint16_t>(*onid);
  t->position = t->delivery == Delivery::satellite ? *ns >> 16 : 0;
  r.transponderByKey[key] = add_transponder(r.list, *t);
  return true;
}

void read_transponders(Reader& r) {
  std::string text;
  while (r.next(text) && text != "end")
    if (!read_transponder(r, text)) return;
}

// The provider and the cached PIDs of a service's third line.
void read_details(std::string_view details, Service& s) {
  for (std::string_view entry : split(details, ',')) {
    if (entry.starts_with("p:")) s.provider = cut(to_latin1(entry.substr(2)), 20);
    if (entry.starts_with("C:")) s.scrambled = true;
    if (!entry.starts_with("c:") || entry.size() != 8) continue;
    const auto cache = parse_number(entry.substr(2, 2), 16), value = parse_number(entry.substr(4), 16);
    if (cache && value && *cache == kPmtCache) s.pmtPid = static_cast<uint16_t>(*value);
    if (cache && value && *cache == kPcrCache) s.pcrPid = static_cast<uint16_t>(*value);
  }
}

std::string key_of(const std::vector<std::string_view>& f) {
  return std::string(f[1]) + ":" + std::string(f[2]) + ":" + std::string(f[3]);
}

// Notes name the service's key line, two lines above the current one.
void add_read_service(Reader& r, const std::vector<std::string_view>& f, const std::string& name,
                      const std::string& details) {
  const std::size_t keyLine = r.line - 2;
  const auto sid = parse_number(f[0], 16, 0xFFFF), type = parse_number(f[4], 10);
  const auto transponder = r.transponderByKey.find(key_of(f));
  if (!sid || !type) return r.note("cannot read the service " + std::string(f[0]), keyLine);
  if (transponder == r.transponderByKey.end())
    return r.note("service " + std::string(f[0]) + " on an unknown transponder", keyLine);
  if (*type == kDataService) return;
  Service s;
  s.transponder = transponder->second;
  s.serviceId = static_cast<uint16_t>(*sid);
  s.radio = *type == kRadioService || *type == kAdvancedCodecRadio;
  s.name = to_latin1(name);
  read_details(details, s);
  if (!add_service(r.list, std::move(s)))
    r.note("service " + std::string(f[0]) + " listed twice; the first one counts", keyLine);
}

void read_services(Reader& r) {
  std::string key, name, details;
  while (r.next(key) && key != "end") {
    if (!r.next(name) || !r.next(details)) return r.note("the services section ends inside a service");
    const auto f = split(key, ':');
    if (f.size() < 6) {
      r.note("cannot read the service line " + key, r.line - 2);
      continue;
    }
    add_read_service(r, f, name, details);
  }
}

}  // namespace

ChannelList read_lamedb(std::istream& in) {
  Reader r{in, {}, {}, 0};
  std::string text;
  if (!r.next(text) || text != "eDVB services /4/") {
    r.list.notes.push_back("lamedb:1: not an Enigma2 service database of version 4");
    return r.list;
  }
  while (r.next(text)) {
    if (text == "transponders") read_transponders(r);
    if (text == "services") read_services(r);
  }
  return r.list;
}

}  // namespace importer
