#ifndef RCVEMU_FIRMWARE_LATIN1_H
#define RCVEMU_FIRMWARE_LATIN1_H

// The firmware keeps text as ISO 8859-1 bytes; receiver images keep it as UTF-8 (JSON's encoding).

#include <optional>
#include <string>
#include <string_view>

namespace rcvemu::firmware {

std::string latin1_to_utf8(std::string_view latin1);
// The ISO 8859-1 form of UTF-8 text; nothing when the text is not valid UTF-8 or holds a
// character above U+00FF.
std::optional<std::string> utf8_to_latin1(std::string_view utf8);

}  // namespace rcvemu::firmware

#endif
