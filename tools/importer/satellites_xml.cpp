// Reading satellite names from satellites.xml.

#include "satellites_xml.h"

#include <cstdio>
#include <optional>
#include <sstream>

#include "latin1_text.h"
#include "text_fields.h"

namespace importer {
namespace {

// Covers the whole label, position included: "19.2E " leaves nine characters for the name.
constexpr std::size_t kNameChars = 15;

std::string decode_entities(std::string text) {
  static constexpr std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& [entity, plain] : kEntities)
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string_view(entity).size(), plain);
  return text;
}

// The leading space in the marker keeps a longer attribute name that merely ends in this one from
// matching. A missing attribute or closing quote gives nothing, while an empty value gives an
// empty string.
std::optional<std::string> attribute(const std::string& element, const std::string& name) {
  const std::string marker = " " + name + "=\"";
  const std::size_t start = element.find(marker);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t end = element.find('"', start + marker.size());
  if (end == std::string::npos) return std::nullopt;
  return decode_entities(element.substr(start + marker.size(), end - start - marker.size()));
}

// Converts signed tenths of a degree to the 0 to 3600 scale counted eastwards: "192" stays 192 and
// "-300" becomes 3300. Values beyond 1800 either way are refused.
std::optional<uint32_t> position_code(const std::string& text) {
  const bool west = !text.empty() && text[0] == '-';
  const auto tenths = parse_number(west ? std::string_view(text).substr(1) : std::string_view(text), 10, 1800);
  if (!tenths) return std::nullopt;
  return west ? 3600 - *tenths : *tenths;
}

// The reverse conversion for display: 3300 gives 300 tenths west, "30.0W"; 1800 itself counts as
// east.
std::string position_text(uint32_t position) {
  const bool west = position > 1800;
  const uint32_t tenths = west ? 3600 - position : position;
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u%c", tenths / 10, tenths % 10, west ? 'W' : 'E');
  return text;
}

}  // namespace

std::map<uint32_t, std::string> read_satellite_names(std::istream& in) {
  std::map<uint32_t, std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    // The space after "sat" keeps the enclosing "<satellites>" element from matching. Both
    // attributes must stand on the same line as the tag.
    const std::size_t start = line.find("<sat ");
    if (start == std::string::npos) continue;
    const std::string element = line.substr(start);
    const auto name = attribute(element, "name");
    const auto position = attribute(element, "position");
    const auto code = position ? position_code(*position) : std::nullopt;
    // emplace does not overwrite, so the first name listed for a position wins.
    if (name && code) names.emplace(*code, to_latin1(*name));
  }
  return names;
}

std::string satellite_label(uint32_t position, const std::string& xmlName) {
  std::string label = position_text(position);
  std::istringstream words(xmlName);
  std::string word;
  // Skip the list number "(1)" and the position that XML names repeat.
  while (words >> word)
    if (word[0] != '(' && word != label) {
      // Only the first useful word is taken: "(1) 19.2E Astra 1" at 192 gives "19.2E Astra". An
      // empty name leaves just the position.
      label += " " + word;
      break;
    }
  return cut(label, kNameChars);
}

}  // namespace importer
