#include "terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include "core/key_step.h"

namespace rcvemu {
namespace {

struct Binding {
  const char* typed;  // the bytes the terminal sends
  dword key;
  const char* name;
};

constexpr Binding kBindings[] = {
    {"o", KEY_OK, "OK"},          {"\r", KEY_OK, "OK"},          {"x", KEY_EXIT, "EXIT"},
    {"s", KEY_SKIP, "SKIP"},      {"m", KEY_MODE, "MODE"},       {"u", KEY_UP, "UP"},
    {"d", KEY_DOWN, "DOWN"},      {"U", KEY_TEN_UP, "TEN_UP"},   {"D", KEY_TEN_DOWN, "TEN_DOWN"},
    {"\x1b[A", KEY_UP, "UP"},     {"\x1b[B", KEY_DOWN, "DOWN"},  {"\x1b[5~", KEY_TEN_UP, "TEN_UP"},
    {"\x1b[6~", KEY_TEN_DOWN, "TEN_DOWN"}, {"l", KEY_LEARN_MODE, "LEARN"}, {"r", KEY_RESET_PROGRESS, "RESET"},
};

bool readable() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return poll(&fd, 1, 0) == 1;
}

}  // namespace

TerminalKeys::TerminalKeys() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ok_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

TerminalKeys::~TerminalKeys() {
  if (ok_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

std::optional<TypedKey> TerminalKeys::poll() {
  if (!ok_ || !readable()) return std::nullopt;
  char bytes[8] = {};
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes - 1);
  if (n <= 0) return std::nullopt;
  const std::string typed(bytes, static_cast<std::size_t>(n));
  if (typed == "q") return TypedKey{true, 0, "quit"};
  for (const Binding& b : kBindings)
    if (typed == b.typed) return TypedKey{false, b.key, b.name};
  return std::nullopt;
}

const char* TerminalKeys::help() {
  return "keys: o/Enter OK, x Exit, s skip, m mode, arrows or u/d up/down, PgUp/PgDn or U/D ten, l learn, r reset, "
         "q quit\n";
}

}  // namespace rcvemu
