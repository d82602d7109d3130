// Reading VDR's channels.conf into a channel list.

#include "vdr_channels.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "latin1_text.h"
#include "text_fields.h"

namespace importer {
namespace {

// "S19.2E" -> 192, "S0.8W" -> 3592.
std::optional<uint32_t> orbital_position(std::string_view source) {
  // The length check guarantees at least one character between the S and the side letter, so the
  // substr below cannot underflow.
  if (source.size() < 3 || source[0] != 'S') return std::nullopt;
  const char side = source.back();
  const auto parts = split(source.substr(1, source.size() - 2), '.');
  // Exactly one digit of tenths is required: "S19E" and "S19.25E" are both refused.
  if (parts.size() != 2 || parts[1].size() != 1 || (side != 'E' && side != 'W')) return std::nullopt;
  const auto degrees = parse_number(parts[0], 10, 180), tenths = parse_number(parts[1], 10, 9);
  if (!degrees || !tenths) return std::nullopt;
  const uint32_t east = *degrees * 10 + *tenths;
  return side == 'E' ? east : 3600 - east;
}

// The number after a parameter letter (e.g. 5 for M in "HC23M5O35S1"), if the letter is there.
std::optional<uint32_t> parameter(std::string_view params, char letter) {
  // A letter without digits after it leaves an empty number, which parse_number refuses, so the
  // caller sees the same as for a missing letter.
  const std::size_t at = params.find(letter);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t end = at + 1;
  while (end < params.size() && std::isdigit(static_cast<unsigned char>(params[end]))) ++end;
  return parse_number(params.substr(at + 1, end - at - 1), 10);
}

// VDR's modulation codes: 2 QPSK, 5 8PSK, 6 16APSK, 7 32APSK on satellite; 16 to 256 (QAM) on
// cable, which become the codes 1 (QAM16) to 5 (QAM256) that Enigma2 lists also use.
uint32_t modulation_of(Delivery delivery, std::optional<uint32_t> code) {
  if (!code) return 0;
  if (delivery != Delivery::satellite) {
    // For 64 the loop passes 16 and 32 and returns 3. A size that is not one of these powers of
    // two gives 0, like a missing code.
    for (uint32_t qam = 16, value = 1; qam <= 256; qam *= 2, ++value)
      if (*code == qam) return value;
    return 0;
  }
  if (*code == 2) return 1;
  if (*code == 5) return 2;
  return *code == 6 || *code == 7 ? 3 : 0;
}

// Frequencies in MHz, kHz or Hz become kHz on cable and terrestrial receivers.
uint32_t kilohertz(uint32_t value) {
  // The size of the number decides the unit: 474, 474000 and 474000000 all become 474000.
  if (value < 1000) return value * 1000;
  return value < 1000000 ? value : value / 1000;
}

// Indexes the fields without checking their number, so read_line must have counted them first.
std::optional<Transponder> transponder_of(const std::vector<std::string_view>& f) {
  const auto frequency = parse_number(f[1], 10), symbolRate = parse_number(f[4], 10, 0xFFFF);
  if (!frequency || !symbolRate || f[3].empty()) return std::nullopt;
  Transponder t;
  t.symbolRate = *symbolRate;
  if (f[3][0] == 'S') {
    const auto position = orbital_position(f[3]);
    if (!position) return std::nullopt;
    t.position = *position;
    t.frequency = *frequency;
    // Horizontal and left circular share the value 1; anything else, including no letter at all,
    // is 0.
    t.polarisation = f[2].find('H') != std::string_view::npos || f[2].find('L') != std::string_view::npos ? 1 : 0;
    t.system = parameter(f[2], 'S').value_or(0) == 1 ? 1 : 0;
  } else if (f[3] == "C" || f[3] == "T") {
    t.delivery = f[3] == "C" ? Delivery::cable : Delivery::terrestrial;
    t.frequency = kilohertz(*frequency);
  } else {
    return std::nullopt;
  }
  t.modulation = modulation_of(t.delivery, parameter(f[2], 'M'));
  return t;
}

// "163+100=2" -> video 163, PCR 100; "5101=27" -> video and PCR 5101.
bool read_pids(std::string_view field, uint16_t& video, uint16_t& pcr) {
  // Without a '=' find returns npos and the whole field is kept.
  field = field.substr(0, field.find('='));
  const auto parts = split(field, '+');
  // split never returns an empty vector, so parts[0] exists even for an empty field, which then
  // fails as a number. PIDs have 13 bits, hence the limit.
  const auto v = parse_number(parts[0], 10, 0x1FFF);
  const auto p = parts.size() == 2 ? parse_number(parts[1], 10, 0x1FFF) : v;
  if (!v || !p || parts.size() > 2) return false;
  video = static_cast<uint16_t>(*v);
  pcr = static_cast<uint16_t>(*p);
  return true;
}

// The name ends at the first ',' or ';', whichever comes first; npos is the largest value, so min
// also works when one is missing. "TV 2. Norge;Te|le" gives the name "TV 2. Norge" and the
// provider "Te:le".
void read_names(std::string_view field, Service& s) {
  const std::size_t semicolon = field.find(';');
  std::string name(field.substr(0, std::min(field.find(','), semicolon)));
  std::replace(name.begin(), name.end(), '|', ':');
  s.name = to_latin1(name);
  s.nameChanged = has_foreign_characters(name);
  if (semicolon == std::string_view::npos) return;
  std::string provider(field.substr(semicolon + 1));
  std::replace(provider.begin(), provider.end(), '|', ':');
  s.provider = cut(to_latin1(provider), 20);
}

std::string bad_line(ChannelList& list, std::string why) {
  ++list.leftOut.badLines;
  return why;
}

// What is wrong with the line (or which of a duplicate pair counts), nothing for a line read.
std::optional<std::string> read_line(ChannelList& list, std::string_view text, std::size_t line) {
  // Every check comes before add_transponder, so a refused line leaves no transponder without a
  // service in the list.
  const auto f = split(text, ':');
  if (f.size() != 13) return bad_line(list, "expected 13 fields, found " + std::to_string(f.size()));
  const auto t = transponder_of(f);
  // The file has the network id before the transport stream id: field 10 becomes the ONID and
  // field 11 the TSID.
  const auto sid = parse_number(f[9], 10, 0xFFFF), nid = parse_number(f[10], 10, 0xFFFF);
  const auto tid = parse_number(f[11], 10, 0xFFFF);
  Service s;
  uint16_t video = 0;
  if (!t) return bad_line(list, "unknown frequency, parameters or source");
  if (!sid || !nid || !tid || !read_pids(f[5], video, s.pcrPid)) return bad_line(list, "a PID or identifier is not a number");
  Transponder transponder = *t;
  transponder.tsid = static_cast<uint16_t>(*tid);
  transponder.onid = static_cast<uint16_t>(*nid);
  s.transponder = add_transponder(list, transponder);
  s.serviceId = static_cast<uint16_t>(*sid);
  // "0+PCR" is therefore radio with its PCR PID kept, while "8191+0", which the exporter writes
  // for a TV service without a PCR PID, stays TV.
  s.radio = video == 0;
  s.scrambled = f[8] != "0";
  s.line = line;
  read_names(f[0], s);
  const Duplicate kept = add_service(list, std::move(s));
  // The service has been moved from by now, so the note takes its id from the line's own field.
  if (kept != Duplicate::none) return duplicate_note(std::string(f[9]), kept);
  return std::nullopt;
}

}  // namespace

ChannelList read_vdr_channels(std::istream& in) {
  ChannelList list;
  std::string text;
  std::size_t line = 0;
  while (std::getline(in, text)) {
    // Counted before any line is skipped, so the numbers in notes match the file.
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == ':' || text[0] == '#') continue;
    if (const auto problem = read_line(list, text, line)) list.notes.push_back(line_note("channels.conf", line, *problem));
  }
  // The error starts with the last line's number, or 1 for an empty stream.
  if (list.services.empty()) list.error = std::to_string(line == 0 ? 1 : line) + ": no services";
  return list;
}

}  // namespace importer
