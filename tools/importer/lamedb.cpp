// Reading Enigma2's lamedb (versions 4 and 5) into a channel list.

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
constexpr std::string_view kHeader = "eDVB services /";

// The whole file is held as lines (without their ends), so that both versions can look ahead and
// version 5 can read its transponder lines before its service lines. lines[i] is line i + 1.
struct Reader {
  std::vector<std::string> lines;
  ChannelList list;
  std::map<std::string, std::size_t, std::less<>> transponderByKey;  // "namespace:tsid:onid" as the file writes it

  void note(std::size_t line, const std::string& what) { list.notes.push_back(line_note("lamedb", line, what)); }
  void bad(std::size_t line, const std::string& what) {
    ++list.leftOut.badLines;
    note(line, what);
  }
  void fail(std::size_t line, const std::string& why) {
    if (list.error.empty()) list.error = std::to_string(line) + ": " + why;
  }
  // The line number at which an unexpected end of the file is reported.
  std::size_t last_line() const { return lines.empty() ? 1 : lines.size(); }
};

std::vector<std::string> lines_of(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string text; std::getline(in, text);) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back(std::move(text));
  }
  return lines;
}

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

// The parameters after their kind letter (s, t or c); what follows a ',' (multistream or T2-MI
// settings) does not matter to the receiver.
std::optional<Transponder> parameters_of(char kind, std::string_view fields) {
  const auto f = split(fields.substr(0, fields.find(',')), ':');
  if (kind == 's') return satellite_parameters(f);
  const auto freq = parse_number(f[0], 10);
  if (!freq) return std::nullopt;
  Transponder t;
  if (kind == 't') {
    t.delivery = Delivery::terrestrial;
    t.frequency = *freq / 1000;  // Hz
  } else if (kind == 'c' && f.size() >= 4) {
    t.delivery = Delivery::cable;
    t.frequency = *freq;  // kHz
    const auto sr = parse_number(f[1], 10), modulation = parse_number(f[3], 10, 255);
    if (!sr || !modulation) return std::nullopt;
    t.symbolRate = *sr / 1000;
    t.modulation = *modulation;
  } else {
    return std::nullopt;
  }
  return t;
}

void add_read_transponder(Reader& r, std::string_view key, std::optional<Transponder> t, std::size_t line) {
  const auto ids = split(key, ':');
  const auto ns = ids.size() == 3 ? parse_number(ids[0], 16) : std::nullopt;
  const auto tsid = ids.size() == 3 ? parse_number(ids[1], 16, 0xFFFF) : std::nullopt;
  const auto onid = ids.size() == 3 ? parse_number(ids[2], 16, 0xFFFF) : std::nullopt;
  if (!ns || !tsid || !onid || !t) return r.bad(line, "cannot read the transponder " + std::string(key));
  t->tsid = static_cast<uint16_t>(*tsid);
  t->onid = static_cast<uint16_t>(*onid);
  t->position = t->delivery == Delivery::satellite ? *ns >> 16 : 0;
  const std::size_t index = add_transponder(r.list, *t);
  r.transponderByKey[std::string(key)] = index;
  r.list.lamedbKeys[{*ns, t->tsid, t->onid}] = index;
}

// The provider and the cached PIDs of a service's details.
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

// A service from the fields of its key (SID, namespace, TSID, ONID, type, number), its name and
// its details; notes name the key's line.
void add_read_service(Reader& r, const std::vector<std::string_view>& f, std::string_view name, std::string_view details,
                      std::size_t line) {
  const std::string sidText(f[0]);
  const auto sid = parse_number(f[0], 16, 0xFFFF), type = parse_number(f[4], 10);
  if (!sid || !type) return r.bad(line, "cannot read the service " + sidText);
  Service s;
  s.serviceId = static_cast<uint16_t>(*sid);
  s.radio = *type == kRadioService || *type == kAdvancedCodecRadio;
  s.name = to_latin1(name);
  s.nameChanged = has_foreign_characters(name);
  s.line = line;
  const auto transponder = r.transponderByKey.find(std::string(f[1]) + ":" + std::string(f[2]) + ":" + std::string(f[3]));
  if (transponder == r.transponderByKey.end()) {
    r.note(line, "service " + sidText + " on an unknown transponder");
    return leave_out(r.list, LeftOutReason::unknownPosition, s);
  }
  if (*type == kDataService) return leave_out(r.list, LeftOutReason::dataService, s);
  s.transponder = transponder->second;
  read_details(details, s);
  const Duplicate kept = add_service(r.list, std::move(s));
  if (kept != Duplicate::none) r.note(line, duplicate_note(sidText, kept));
}

// Version 4 reads sections of fixed-size blocks; each gives the index after its "end" line.
std::size_t read_transponder_section(Reader& r, std::size_t i) {
  for (; i + 2 < r.lines.size() && r.lines[i] != "end"; i += 3) {
    const std::string& parameters = r.lines[i + 1];
    std::optional<Transponder> t;
    if (parameters.size() >= 3 && parameters[0] == '\t' && parameters[2] == ' ' && r.lines[i + 2] == "/")
      t = parameters_of(parameters[1], std::string_view(parameters).substr(3));
    add_read_transponder(r, r.lines[i], t, i + 1);
  }
  if (i >= r.lines.size() || r.lines[i] != "end") r.fail(r.last_line(), "the transponders section has no end; the file is cut short");
  return i + 1;
}

std::size_t read_service_section(Reader& r, std::size_t i) {
  for (; i + 2 < r.lines.size() && r.lines[i] != "end"; i += 3) {
    const auto f = split(r.lines[i], ':');
    if (f.size() < 6) r.bad(i + 1, "cannot read the service line " + r.lines[i]);
    else add_read_service(r, f, r.lines[i + 1], r.lines[i + 2], i + 1);
  }
  if (i >= r.lines.size() || r.lines[i] != "end") r.fail(r.last_line(), "the services section has no end; the file is cut short");
  return i + 1;
}

void read_version4(Reader& r) {
  bool transponders = false, services = false;
  for (std::size_t i = 1; i < r.lines.size() && r.list.error.empty();) {
    if (r.lines[i] == "transponders") {
      transponders = true;
      i = read_transponder_section(r, i + 1);
    } else if (r.lines[i] == "services") {
      services = true;
      i = read_service_section(r, i + 1);
    } else {
      ++i;  // editors append a line of their own after the sections
    }
  }
  if (!transponders) r.fail(r.last_line(), "no transponders section");
  if (!services) r.fail(r.last_line(), "no services section");
}

// t:NAMESPACE:TSID:ONID,K:PARAMETERS
void read_transponder_line(Reader& r, std::string_view text, std::size_t line) {
  const std::size_t comma = text.find(',');
  const std::string_view key = text.substr(2, comma == std::string_view::npos ? std::string_view::npos : comma - 2);
  const std::string_view parameters = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  std::optional<Transponder> t;
  if (parameters.size() >= 2 && parameters[1] == ':') t = parameters_of(parameters[0], parameters.substr(2));
  add_read_transponder(r, key, t, line);
}

// s:SID:NAMESPACE:TSID:ONID:TYPE:NUMBER[:...],"NAME"[,DETAILS]. A name may hold quotes and
// commas, so it ends at the quote that ends the line or comes before the next "x:" entry.
void read_service_line(Reader& r, std::string_view text, std::size_t line) {
  const std::size_t comma = text.find(',');
  const std::string_view key = text.substr(2, comma == std::string_view::npos ? std::string_view::npos : comma - 2);
  const auto f = split(key, ':');
  std::size_t close = std::string_view::npos;
  if (comma != std::string_view::npos && comma + 1 < text.size() && text[comma + 1] == '"')
    for (close = text.find('"', comma + 2); close != std::string_view::npos; close = text.find('"', close + 1))
      if (close + 1 == text.size() || (text[close + 1] == ',' && close + 3 < text.size() && text[close + 3] == ':')) break;
  if (f.size() < 6 || close == std::string_view::npos)
    return r.bad(line, "cannot read the service line " + std::string(key));
  const std::string_view name = text.substr(comma + 2, close - comma - 2);
  add_read_service(r, f, name, close + 1 < text.size() ? text.substr(close + 2) : std::string_view(), line);
}

void read_version5(Reader& r) {
  bool transponders = false;
  for (std::size_t i = 1; i < r.lines.size(); ++i) {
    const std::string& text = r.lines[i];
    if (text.starts_with("t:")) {
      transponders = true;
      read_transponder_line(r, text, i + 1);
    } else if (!text.empty() && text[0] != '#' && !text.starts_with("s:")) {
      r.bad(i + 1, "neither a transponder nor a service line");
    }
  }
  if (!transponders) return r.fail(r.last_line(), "no transponder lines");
  for (std::size_t i = 1; i < r.lines.size(); ++i)
    if (r.lines[i].starts_with("s:")) read_service_line(r, r.lines[i], i + 1);
}

}  // namespace

ChannelList read_lamedb(std::istream& in) {
  Reader r{lines_of(in), {}, {}};
  const std::string_view header = r.lines.empty() ? std::string_view() : r.lines[0];
  if (!header.starts_with(kHeader) || !header.ends_with('/') || header.size() <= kHeader.size() + 1) {
    r.fail(1, "not an Enigma2 service database (no \"eDVB services /N/\" line)");
    return std::move(r.list);
  }
  const std::string_view version = header.substr(kHeader.size(), header.size() - kHeader.size() - 1);
  if (version == "4") read_version4(r);
  else if (version == "5") read_version5(r);
  else r.fail(1, "version " + std::string(version) + " of the service database cannot be read (4 and 5 can)");
  if (r.list.error.empty() && r.list.services.empty()) r.fail(r.last_line(), "no services");
  return std::move(r.list);
}

}  // namespace importer
