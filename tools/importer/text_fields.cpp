// Field splitting and checked number parsing.

#include "text_fields.h"

#include <charconv>

namespace importer {

// There is always at least one part: empty text gives one empty part, and "a::b" gives three. The
// parts are views into the caller's text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// Parsing into 64 bits lets 4294967296 reach the comparison with max instead of wrapping to 0. The
// end check refuses trailing characters, as in "12x".
std::optional<uint32_t> parse_number(std::string_view text, int base, uint32_t max) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::string line_note(const char* file, std::size_t line, const std::string& what) {
  return std::string(file) + ":" + std::to_string(line) + ": " + what;
}

}  // namespace importer
