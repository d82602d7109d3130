#ifndef HOSTLIB_LATIN1_H
#define HOSTLIB_LATIN1_H

// The receiver keeps text as ISO 8859-1 bytes; receiver images, JSON and the web pages keep it as
// UTF-8. Each ISO 8859-1 byte is the code point of the same value, so only U+0000..U+00FF have a
// form on the receiver.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hostlib {

std::string latin1_to_utf8(std::string_view latin1);
std::string latin1_to_utf8(std::span<const std::uint8_t> latin1);

// The ISO 8859-1 form of UTF-8 text; nothing when the text is not valid UTF-8 or holds a
// character above U+00FF. For text that is stored: nothing is guessed.
std::optional<std::string> utf8_to_latin1(std::string_view utf8);

// A lenient form for text that is only looked for in the receiver's output: a sequence that
// starts like a character above U+00FF becomes "?", stray continuation bytes are dropped.
std::string utf8_to_latin1_replacing(std::string_view utf8);

}  // namespace hostlib

#endif
