#ifndef RCVEMU_TERMINAL_KEYS_H
#define RCVEMU_TERMINAL_KEYS_H

// Remote-control keys typed on the terminal, for driving the plug-in by hand: o OK, x Exit,
// s skip, m mode, the arrow keys (or u / d) one up and down, PgUp / PgDn (or U / D) ten, l learn,
// r reset, q ends the run. The terminal is put into raw mode while the object lives.

#include <optional>
#include <string>

#include <termios.h>

#include "platform/rcv_api.h"

namespace rcvemu {

struct TypedKey {
  bool quit = false;
  dword key = 0;
  std::string name;
};

class TerminalKeys {
 public:
  TerminalKeys();
  ~TerminalKeys();
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  bool ok() const { return ok_; }  // false when stdin is no terminal
  // A key typed since the last call, without waiting; nullopt when none (or an unknown one).
  std::optional<TypedKey> poll();

  static const char* help();

 private:
  bool ok_ = false;
  termios saved_{};
};

}  // namespace rcvemu

#endif
