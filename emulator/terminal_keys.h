#ifndef RCVEMU_TERMINAL_KEYS_H
#define RCVEMU_TERMINAL_KEYS_H

// Remote-control keys typed on the terminal, for driving the plug-in by hand: the keys of
// remote_keys.h (Enter or o OK, Esc or x Exit, the arrows, PgUp / PgDn, ...) and q, which ends the
// run. The terminal is put into raw mode while the object lives: no echo, no line buffering, and
// CR kept as CR so that Enter arrives as itself.

#include <optional>
#include <string>
#include <vector>

#include <termios.h>

#include "platform/rcv_api.h"

namespace rcvemu {

struct TypedKey {
  bool quit = false;
  dword key = 0;
  std::string name;
};

// Decodes the bytes typed so far into keys, in order; several keys may arrive in one read. Bytes
// that may begin an escape sequence stay in `pending` for the next call, unless `settled` (nothing
// more arrived), when a lone Esc is the Escape key. Bytes of no key are dropped.
std::vector<TypedKey> decode_typed_keys(std::string& pending, bool settled);

class TerminalKeys {
 public:
  TerminalKeys();
  ~TerminalKeys();
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  bool ok() const { return ok_; }  // false when stdin is no terminal
  // The keys typed since the last call, without waiting.
  std::vector<TypedKey> poll();

  // The key list shown when the terminal takes over: the remote's keys and q.
  static std::string help();

 private:
  bool ok_ = false;
  termios saved_{};
  std::string pending_;
};

}  // namespace rcvemu

#endif
