#pragma once
// ISO 8859-1 bytes (the receiver's text) and UTF-8 (JSON's text): each byte is the code point of
// the same value, so only code points up to U+00FF have a form on the receiver.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace channelservice {

std::string latin1_to_utf8(std::span<const std::uint8_t> latin1);

// nullopt when the text holds a code point above U+00FF or is not valid UTF-8.
std::optional<std::vector<std::uint8_t>> utf8_to_latin1(std::string_view utf8);

}  // namespace channelservice
