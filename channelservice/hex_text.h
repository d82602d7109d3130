#pragma once
// Lower-case hexadecimal text of bytes, as the upload sends records and the readable form shows
// opaque byte fields.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace channelservice {

std::string to_hex(std::span<const std::uint8_t> bytes);

// The bytes of an even number of lower-case hex digits; nullopt for anything else (upper case too).
std::optional<std::vector<std::uint8_t>> from_lower_hex(std::string_view text);

}  // namespace channelservice
