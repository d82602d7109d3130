#ifndef IMPORTER_TEXT_FIELDS_H
#define IMPORTER_TEXT_FIELDS_H

// Splitting and number parsing for the line formats the importer reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace importer {

std::vector<std::string_view> split(std::string_view text, char separator);
// A whole unsigned number in the base (10 or 16), at most max; nothing for anything else.
std::optional<uint32_t> parse_number(std::string_view text, int base, uint32_t max = 0xFFFFFFFFu);
std::string line_note(const char* file, std::size_t line, const std::string& what);

}  // namespace importer

#endif
