// The platform console: RCV_Print, RCV_SPrint and the text other emulator modules report.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "receiver_state.h"

namespace rcvemu {

namespace detail {
// Text reported before a receiver is active, or after it is gone, goes to the error stream so that
// it is not lost.
void append_console(std::string_view text) {
  if (auto* state = active())
    state->console.append(text);
  else
    std::cerr << text;
}
}  // namespace detail

void console_write(std::string_view text) { detail::append_console(text); }

}  // namespace rcvemu

namespace {

// Formats in two passes, first to measure and then to write. The measuring pass uses a copy
// because vsnprintf uses up its argument list. For "%d" with 42 it measures 2, makes room for 3
// with the terminator, and trims the string back to 2. A formatting error gives an empty text,
// like an empty result.
std::string format_text(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int emu_print(const char* format, ...) {
  if (format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  const std::string text = format_text(format, args);
  va_end(args);
  rcvemu::detail::append_console(text);
  return static_cast<int>(text.size());
}

// The platform's contract gives no buffer size: the caller's buffer must hold the text.
int emu_sprint(char* buffer, const char* format, ...) {
  if (buffer == nullptr || format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  const std::string text = format_text(format, args);
  va_end(args);
  // The extra byte copies the terminator, so even an empty text leaves a valid string. As the text
  // is built elsewhere first, buffer may itself be one of the arguments.
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

}  // namespace

extern "C" {
int (*RCV_Print)(const char* format, ...) = &emu_print;
int (*RCV_SPrint)(char* buffer, const char* format, ...) = &emu_sprint;
}
