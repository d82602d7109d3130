#ifndef RCVEMU_WEB_REMOTE_KEYS_H
#define RCVEMU_WEB_REMOTE_KEYS_H

// The page's remote control: every key the plug-in acts on, with the codes it sees, and the usual
// others of the receiver's remote, which the plug-in passes on.

#include <cstdint>
#include <span>

namespace rcvemu::web {

struct RemoteKey {
  const char* name;      // as in key scripts (OK, EXIT, ...) or the remote's label (MENU, 1, ...)
  const char* label;     // the button's text
  uint32_t code;         // the key code delivered with the key event
  const char* keyboard;  // the KeyboardEvent.key that presses it on the page
};

std::span<const RemoteKey> remote_keys();

// The key's code by name; 0 when there is no such key.
uint32_t remote_key_code(const char* name);

}  // namespace rcvemu::web

#endif
