/*
 * Writes each byte as two hex digits, high half first, and reads such text back, so that
 * from_lower_hex undoes to_hex exactly.
 */
#include "hex_text.h"

namespace channelservice {
namespace {

// Gives -1 for anything but 0-9 and a-f; callers must test for it before they combine digits.
int lower_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> from_lower_hex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = lower_hex_digit(text[i]), lo = lower_hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "1f", hi is 1 and lo is 15, which gives 1 * 16 + 15 = 31.
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

}  // namespace channelservice
