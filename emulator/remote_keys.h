#ifndef RCVEMU_REMOTE_KEYS_H
#define RCVEMU_REMOTE_KEYS_H

// The remote control as rcvemu offers it: every key the plug-in acts on, with the code it sees, and
// the usual others of the receiver's remote, which the plug-in passes on. The one map that the
// terminal (--interactive), the web page and key scripts use, so a key is typed alike everywhere.

#include <cstdint>
#include <span>
#include <string>

namespace rcvemu {

struct RemoteKey {
  const char* name;   // as in key scripts (OK, EXIT, ...) or the remote's label (MENU, 1, ...)
  const char* label;  // the button's text on the page
  uint32_t code;      // the key code delivered with the key event
  // What the user types for it, in the browser's KeyboardEvent.key spelling ("Enter", "ArrowUp",
  // "o"); the terminal reads the same keys. At most two.
  const char* typed[2];
};

std::span<const RemoteKey> remote_keys();

// The key by name; nullptr when there is no such key.
const RemoteKey* remote_key(const std::string& name);

// The key list as one line for people: "Enter/o OK, Esc/x EXIT, ..." (plug-in keys first).
std::string remote_key_help();

}  // namespace rcvemu

#endif
