// Conversion between ISO 8859-1 and UTF-8.

#include "latin1.h"

namespace hostlib {
namespace {

// Only the two-byte sequences C2 xx and C3 xx encode U+0080..U+00FF.
bool is_latin1_lead(unsigned char c) { return c == 0xC2 || c == 0xC3; }

// The lead's low two bits become the top two bits of the character: C3 BC gives 0xC0 | 0x3C =
// 0xFC.
char latin1_of(unsigned char lead, unsigned char next) { return static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F)); }

}  // namespace

std::string latin1_to_utf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // The reverse split: 0xFC has top bits 3 and low bits 0x3C, giving C3 BC.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string latin1_to_utf8(std::span<const std::uint8_t> latin1) {
  return latin1_to_utf8(std::string_view(reinterpret_cast<const char*>(latin1.data()), latin1.size()));
}

std::optional<std::string> utf8_to_latin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Also refuses stray continuation bytes, the overlong leads C0 and C1, and a lead with nothing
    // after it.
    if (!is_latin1_lead(c) || i + 1 >= utf8.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(utf8[++i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    out += latin1_of(c, next);
  }
  return out;
}

// A longer sequence yields a single "?": its lead adds the mark and its continuation bytes match
// no branch. The byte after C2 or C3 is taken without a check, so C3 followed by "z" becomes 0xFA.
std::string utf8_to_latin1_replacing(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) out += static_cast<char>(c);
    else if (is_latin1_lead(c) && i + 1 < utf8.size()) out += latin1_of(c, static_cast<unsigned char>(utf8[++i]));
    else if (c >= 0xC0) out += '?';
  }
  return out;
}

}  // namespace hostlib
