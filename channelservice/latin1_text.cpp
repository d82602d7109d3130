/*
 * Converts between one byte per character and UTF-8, where code points from U+0080 up take two
 * bytes.
 */
#include "latin1_text.h"

namespace channelservice {

std::string latin1_to_utf8(std::span<const std::uint8_t> latin1) {
  std::string out;
  for (std::uint8_t b : latin1) {
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      // 0xE9 becomes 0xC0 | 3 = 0xC3 followed by 0x80 | 0x29 = 0xA9.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> utf8_to_latin1(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto b = static_cast<std::uint8_t>(utf8[i]);
    if (b < 0x80) {
      out.push_back(b);
      continue;
    }
    // Two-byte sequences C2 80 .. C3 BF are exactly U+0080 .. U+00FF.
    if ((b != 0xC2 && b != 0xC3) || i + 1 >= utf8.size()) return std::nullopt;
    auto c = static_cast<std::uint8_t>(utf8[++i]);
    // The second byte must have the form 10xxxxxx, so C3 41 is refused.
    if ((c & 0xC0) != 0x80) return std::nullopt;
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    out.push_back(static_cast<std::uint8_t>(((b & 0x03) << 6) | (c & 0x3F)));
  }
  return out;
}

}  // namespace channelservice
