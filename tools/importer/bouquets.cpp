// Reading Enigma2 bouquets into favourite groups.

#include "bouquets.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>

#include "hostlib/latin1.h"
#include "latin1_text.h"
#include "platform/firmware_blocks.h"
#include "text_fields.h"

namespace importer {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Turns a folder of bouquets into a JSON array of groups, each a name and a list of references to
// TV or radio services. read_bouquets numbers the services of the wanted delivery with slots_of,
// takes the files chosen by bouquet_files and passes their lines to read_group, which resolves
// each #SERVICE line through entry_of. Unknown services, unreadable files and cut names only add a
// note; a missing folder or an empty result is an error.
constexpr std::size_t kGroups = FW_FAVORITE_GROUPS;
constexpr std::size_t kEntries = FW_FAVORITE_ENTRIES;
constexpr std::size_t kNameChars = 11;
constexpr uint32_t kMarkerFlag = 0x40;
constexpr uint32_t kDirectoryFlag = 0x07;

// Where every service of the list lands in the image build_image makes: its list and number.
struct Slots {
  // The key is the index into the list's transponders with the service ID; the value is the
  // finished reference, such as {"tv": 3}.
  std::map<std::pair<std::size_t, uint16_t>, json> byTransponderAndSid;
};

Slots slots_of(const ChannelList& list, Delivery delivery) {
  Slots slots;
  std::size_t tv = 0, radio = 0;
  for (const Service& s : list.services) {
    if (list.transponders[s.transponder].delivery != delivery) continue;
    // TV and radio are counted apart, in list order and within the chosen delivery: TV, radio, TV
    // become tv 0, radio 0, tv 1. The numbers hold only as long as the image is filled in the same
    // order.
    json ref = s.radio ? json{{"radio", radio++}} : json{{"tv", tv++}};
    // emplace keeps the first of two services with the same key, yet the second has already used
    // up its number, so the later ones stay in step with the list.
    slots.byTransponderAndSid.emplace(std::pair{s.transponder, s.serviceId}, std::move(ref));
  }
  return slots;
}

// A file that cannot be opened gives no lines and ok = false, which tells it apart from an empty
// file.
std::vector<std::string> lines_of(const fs::path& file, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  ok = static_cast<bool>(in);
  std::vector<std::string> lines;
  for (std::string text; std::getline(in, text);) {
    // getline removes only the newline, so files with CR LF endings would keep the CR at the end
    // of names and references.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back(std::move(text));
  }
  return lines;
}

// The bouquet files an index names (FROM BOUQUET "userbouquet.x.tv"); names with a folder in them
// are passed over, so an index cannot reach outside the folder.
std::vector<std::string> indexed_files(const fs::path& index, std::vector<std::string>& notes) {
  bool ok = false;
  std::vector<std::string> files;
  // ok is not looked at: one of the two indexes may be missing, and then it simply adds no files.
  const std::vector<std::string> lines = lines_of(index, ok);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t open = lines[i].find("FROM BOUQUET \"");
    if (!lines[i].starts_with("#SERVICE ") || open == std::string::npos) continue;
    // 14 is the length of the searched text with its opening quote, so start is the first
    // character of the name.
    const std::size_t start = open + 14, close = lines[i].find('"', start);
    // Without a closing quote the length is 0, and the empty name ends up as a note.
    const std::string name = lines[i].substr(start, close == std::string::npos ? 0 : close - start);
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
      notes.push_back(line_note(index.filename().c_str(), i + 1, "not a bouquet in this folder: " + name));
    else
      files.push_back(name);
  }
  return files;
}

std::vector<std::string> bouquet_files(const fs::path& folder, std::vector<std::string>& notes) {
  const fs::path tvIndex = folder / "bouquets.tv", radioIndex = folder / "bouquets.radio";
  // One index is enough to decide: bouquet files that it does not name are then ignored. The
  // folder is searched only when both indexes are absent.
  if (fs::exists(tvIndex) || fs::exists(radioIndex)) {
    std::vector<std::string> files = indexed_files(tvIndex, notes);
    for (std::string& file : indexed_files(radioIndex, notes)) files.push_back(std::move(file));
    return files;
  }
  std::vector<std::string> tv, radio;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("userbouquet.")) continue;
    if (name.ends_with(".tv")) tv.push_back(name);
    if (name.ends_with(".radio")) radio.push_back(name);
  }
  // A directory is listed in no particular order; sorting gives the same groups on each run, TV
  // before radio.
  std::sort(tv.begin(), tv.end());
  std::sort(radio.begin(), radio.end());
  tv.insert(tv.end(), radio.begin(), radio.end());
  return tv;
}

// The service of a reference 1:FLAGS:TYPE:SID:TSID:ONID:NAMESPACE:...; nothing for a marker or
// sub-bouquet, a note for anything the image lacks.
std::optional<json> entry_of(std::string_view reference, const ChannelList& list, const Slots& slots,
                             std::string& problem) {
  const auto f = split(reference, ':');
  const auto flags = f.size() >= 7 ? parse_number(f[1], 16) : std::nullopt;
  // One bit is enough for a marker, but a directory needs all three: flags 7 are skipped, flags 1
  // go on. problem stays empty here, which tells read_group to pass over the line without a note.
  if (flags && (*flags & kMarkerFlag || (*flags & kDirectoryFlag) == kDirectoryFlag)) return std::nullopt;
  const auto sid = f.size() >= 7 ? parse_number(f[3], 16, 0xFFFF) : std::nullopt;
  const auto tsid = f.size() >= 7 ? parse_number(f[4], 16, 0xFFFF) : std::nullopt;
  const auto onid = f.size() >= 7 ? parse_number(f[5], 16, 0xFFFF) : std::nullopt;
  const auto ns = f.size() >= 7 ? parse_number(f[6], 16) : std::nullopt;
  if (f.empty() || f[0] != "1" || !flags || !sid || !tsid || !onid || !ns) {
    problem = "not a broadcast service: " + std::string(reference);
    return std::nullopt;
  }
  // The lookup takes two steps: namespace, TSID and ONID give the transponder, and that with the
  // SID gives the slot. An unknown transponder counts as a missing service.
  const auto transponder = list.lamedbKeys.find({*ns, static_cast<uint16_t>(*tsid), static_cast<uint16_t>(*onid)});
  const auto slot = transponder == list.lamedbKeys.end()
                        ? slots.byTransponderAndSid.end()
                        : slots.byTransponderAndSid.find({transponder->second, static_cast<uint16_t>(*sid)});
  if (slot == slots.byTransponderAndSid.end()) {
    problem = "the list has no service " + std::string(reference);
    return std::nullopt;
  }
  return slot->second;
}

json read_group(const fs::path& file, const std::vector<std::string>& lines, const ChannelList& list,
                const Slots& slots, std::vector<std::string>& notes) {
  const std::string label = file.filename().string();
  std::string name;
  json services = json::array();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The first name that is not empty wins. In Latin-1 a character is one byte, so the limit of
    // 11 counts characters, which it would not do in UTF-8.
    if (line.starts_with("#NAME ") && name.empty()) name = to_latin1(std::string_view(line).substr(6));
    if (!line.starts_with("#SERVICE ")) continue;
    std::string problem;
    const auto entry = entry_of(std::string_view(line).substr(9), list, slots, problem);
    if (!problem.empty()) notes.push_back(line_note(label.c_str(), i + 1, problem));
    if (!entry) continue;
    // Checked only once an entry has resolved, so markers and unknown services take no place, and
    // a group that is exactly full gets no note.
    if (services.size() == kEntries) {
      notes.push_back(line_note(label.c_str(), i + 1, "more than 100 entries; the rest are left out"));
      break;
    }
    services.push_back(*entry);
  }
  if (name.size() > kNameChars) notes.push_back(label + ": group name cut to 11 characters: " + hostlib::latin1_to_utf8(name));
  return {{"name", hostlib::latin1_to_utf8(cut(name, kNameChars))}, {"services", std::move(services)}};
}

}  // namespace

bool read_bouquets(const fs::path& folder, const ChannelList& list, Delivery delivery, json& groups,
                   std::vector<std::string>& notes, std::string& error) {
  std::error_code failure;
  if (!fs::is_directory(folder, failure)) return error = folder.string() + ": no such folder", false;
  const Slots slots = slots_of(list, delivery);
  groups = json::array();
  for (const std::string& name : bouquet_files(folder, notes)) {
    bool ok = false;
    const std::vector<std::string> lines = lines_of(folder / name, ok);
    if (!ok) {
      notes.push_back((folder / name).string() + ": listed but cannot be read; left out");
      continue;
    }
    // Comes after the read test, so a file that cannot be read does not use up a group.
    if (groups.size() == kGroups) {
      notes.push_back(name + ": more than 30 bouquets; this one and the rest are left out");
      break;
    }
    groups.push_back(read_group(folder / name, lines, list, slots, notes));
  }
  // An index that names no readable bouquet ends here too, with the reasons already in the notes.
  if (groups.empty()) return error = folder.string() + ": no bouquets (userbouquet.*.tv or .radio)", false;
  return true;
}

}  // namespace importer
