// The Linux files the plug-in opens itself: /proc/uptime shows the virtual uptime and
// /dev/pts/N are the receiver's network terminals. Every other path goes to the real fopen.

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "receiver_state.h"

namespace {

using rcvemu::detail::active;
using FopenFunction = FILE* (*)(const char*, const char*);

constexpr char kTerminalPrefix[] = "/dev/pts/";
constexpr int kTerminalCount = 20;

struct ReadCookie {
  std::string text;
  std::size_t position = 0;
};

ssize_t read_text(void* cookie, char* buffer, std::size_t size) {
  auto* data = static_cast<ReadCookie*>(cookie);
  const std::size_t count = std::min(size, data->text.size() - data->position);
  std::memcpy(buffer, data->text.data() + data->position, count);
  data->position += count;
  return static_cast<ssize_t>(count);
}

int close_text(void* cookie) {
  delete static_cast<ReadCookie*>(cookie);
  return 0;
}

// "%.2f %.2f\n" of the uptime in seconds, built from whole ticks so no locale can change it.
std::string uptime_text(dword tick) {
  char number[32];
  std::snprintf(number, sizeof number, "%u.%02u", static_cast<unsigned>(tick / 100), static_cast<unsigned>(tick % 100));
  return std::string(number) + " " + number + "\n";
}

FILE* open_uptime(const char* mode) {
  auto* state = active();
  if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0) {
    errno = EACCES;
    return nullptr;
  }
  auto* cookie = new ReadCookie{uptime_text(state->tick)};
  FILE* file = fopencookie(cookie, mode, {read_text, nullptr, nullptr, close_text});
  if (file == nullptr) delete cookie;
  return file;
}

ssize_t write_terminal(void*, const char* buffer, std::size_t size) {
  if (auto* state = active()) {
    state->terminals.append(buffer, size);
    state->console.append(buffer, size);
  }
  return static_cast<ssize_t>(size);
}

ssize_t read_terminal(void*, char*, std::size_t) { return 0; }

// A terminal number "0".."19" with nothing after it, or -1.
int terminal_number(const char* text) {
  if (text[0] < '0' || text[0] > '9') return -1;
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  return *end == '\0' && number < kTerminalCount ? static_cast<int>(number) : -1;
}

// The host's terminals are never reached: a terminal that is not open does not exist.
FILE* open_terminal(const char* path, const char* mode) {
  auto* state = active();
  const int number = terminal_number(path + sizeof kTerminalPrefix - 1);
  if (number < 0 || state->config.openTerminals.count(number) == 0) {
    errno = ENOENT;
    return nullptr;
  }
  return fopencookie(nullptr, mode, {read_terminal, write_terminal, nullptr, nullptr});
}

FILE* open_file(const char* path, const char* mode) {
  if (path != nullptr && mode != nullptr && active() != nullptr) {
    if (std::strcmp(path, "/proc/uptime") == 0) return open_uptime(mode);
    if (std::strncmp(path, kTerminalPrefix, sizeof kTerminalPrefix - 1) == 0) return open_terminal(path, mode);
  }
  return rcvemu::detail::real_fopen(path, mode);
}

}  // namespace

namespace rcvemu::detail {
FILE* real_fopen(const char* path, const char* mode) {
  static const auto real = reinterpret_cast<FopenFunction>(dlsym(RTLD_NEXT, "fopen"));
  if (real == nullptr) {
    errno = ENOSYS;
    return nullptr;
  }
  return real(path, mode);
}
}  // namespace rcvemu::detail

extern "C" {
FILE* fopen(const char* __restrict path, const char* __restrict mode) { return open_file(path, mode); }
FILE* fopen64(const char* __restrict path, const char* __restrict mode) { return open_file(path, mode); }
}
