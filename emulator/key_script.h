#ifndef RCVEMU_KEY_SCRIPT_H
#define RCVEMU_KEY_SCRIPT_H

// Key scripts for the rcvemu command: one step a line, "TICK KEY" at a tick counted from the start
// of the run, "+N KEY" N ticks after the previous step, "TICK state S SUB" to set the receiver's
// state; KEY is a code or a name of the remote's keys (OK, EXIT, UP, MENU, ...: remote_keys.h);
// "#" starts a comment.

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/rcv_api.h"

namespace rcvemu {

struct ScriptStep {
  enum class Kind { key, state };
  dword tick = 0;  // ticks after the start of the run
  Kind kind = Kind::key;
  dword key = 0;
  dword state = 0;
  dword subState = 0;
};

// The code of a key given by code or name, or nullopt for an unknown name.
std::optional<dword> key_code(const std::string& name);

// The steps in the order of their ticks; nullopt with "line N: ..." in error for a bad line.
std::optional<std::vector<ScriptStep>> parse_key_script(std::istream& in, std::string& error);

}  // namespace rcvemu

#endif
