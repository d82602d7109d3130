// Conversion of foreign names to ISO 8859-1.

#include "latin1_text.h"

#include <optional>
#include <vector>

#include "transliteration.h"

namespace importer {
namespace {

// The code points of valid UTF-8 text; nothing for anything else.
std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) {
  // Any malformed sequence rejects the whole text, so the caller never gets a half-decoded name.
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a character,
    // such as a stray continuation byte.
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    // The mask keeps the lead byte's payload bits. For C3 BC, C3 & 1F is 3, then 3 << 6 | 3C gives
    // FC, the letter ü.
    char32_t value = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      value = value << 6 | (next & 0x3F);
    }
    out.push_back(value);
    i += length;
  }
  return out;
}

// The choice is made for the text as a whole: one invalid sequence makes every byte count as an
// ISO 8859-1 character.
std::vector<char32_t> code_points(std::string_view text) {
  if (auto decoded = decode_utf8(text)) return *decoded;
  std::vector<char32_t> bytes;
  for (unsigned char c : text) bytes.push_back(c);
  return bytes;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void append(std::string& out, char32_t c) {
  if (is_control(c)) return;
  if (c <= 0xFF) {
    // Control characters are already gone here, so two spaces with one between them still
    // collapse.
    if (c == ' ' && (out.empty() || out.back() == ' ')) return;
    out += static_cast<char>(c);
  } else if (const char* latin = transliterate(c)) {
    out += latin;
  }
}

}  // namespace

std::string to_latin1(std::string_view text) {
  std::string out;
  for (char32_t c : code_points(text)) append(out, c);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool has_foreign_characters(std::string_view text) {
  for (char32_t c : code_points(text))
    if (c > 0xFF || is_control(c)) return true;
  return false;
}

// Shortening comes before trimming because the cut can expose a space: "Das Erste" cut to 4 gives
// "Das".
std::string cut(std::string text, std::size_t n) {
  if (text.size() > n) text.resize(n);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace importer
