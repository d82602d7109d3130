/*
 * Turns the bytes a terminal sends into remote-control keys. The constructor saves the terminal's
 * settings and switches off line buffering and echo; the destructor puts them back. Between the
 * two, poll() drains stdin without waiting into pending_ and hands it to decode_typed_keys, which
 * matches it against a table built once from remote_keys() and kSequences. Bytes that may be the
 * start of a longer sequence stay in pending_ until a later call settles them.
 */
#include "terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "remote_keys.h"

namespace rcvemu {
namespace {

// The bytes a terminal sends for a key of the browser's spelling; a single character is itself.
struct Sequence {
  const char* typed;
  const char* bytes;
};

// Arrows are listed twice because a terminal sends ESC [ or ESC O depending on its cursor-key
// mode, and Enter may arrive as CR or LF.
constexpr Sequence kSequences[] = {
    {"Enter", "\r"},           {"Enter", "\n"},           {"Escape", "\x1b"},        {"ArrowUp", "\x1b[A"},
    {"ArrowDown", "\x1b[B"},   {"ArrowRight", "\x1b[C"},  {"ArrowLeft", "\x1b[D"},   {"ArrowUp", "\x1bOA"},
    {"ArrowDown", "\x1bOB"},   {"ArrowRight", "\x1bOC"},  {"ArrowLeft", "\x1bOD"},   {"PageUp", "\x1b[5~"},
    {"PageDown", "\x1b[6~"},
};

struct Binding {
  std::string bytes;
  const RemoteKey* key;  // nullptr: quit
};

// Each binding keeps the address of its RemoteKey, and the table lives until the program ends, so
// the entries of remote_keys() must stay in place as long.
std::vector<Binding> make_bindings() {
  std::vector<Binding> bindings{{"q", nullptr}};
  for (const RemoteKey& key : remote_keys())
    for (const char* typed : key.typed) {
      if (typed == nullptr) continue;
      const std::string name = typed;
      if (name.size() == 1) bindings.push_back({name, &key});
      // One name can give several bindings: "ArrowUp" is bound to both of its sequences.
      for (const Sequence& s : kSequences)
        if (name == s.typed) bindings.push_back({s.bytes, &key});
    }
  return bindings;
}

const std::vector<Binding>& bindings() {
  static const std::vector<Binding> all = make_bindings();
  return all;
}

TypedKey typed_key(const Binding& binding) {
  if (binding.key == nullptr) return {true, 0, "quit"};
  return {false, binding.key->code, binding.key->name};
}

bool readable() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  // The zero timeout makes this a pure test. End of input can also count as readable; the read
  // then returns 0, which ends the loop in TerminalKeys::poll.
  return ::poll(&fd, 1, 0) == 1;
}

}  // namespace

std::vector<TypedKey> decode_typed_keys(std::string& pending, bool settled) {
  std::vector<TypedKey> keys;
  std::size_t at = 0;
  while (at < pending.size()) {
    const std::string_view rest = std::string_view(pending).substr(at);
    const Binding* longest = nullptr;
    bool longerMayCome = false;
    // Finds the longest binding that rest begins with, and whether rest is itself the start of a
    // longer one. A single ESC byte is such a start, as "\x1b[A" may follow.
    for (const Binding& b : bindings()) {
      if (rest.starts_with(b.bytes) && (longest == nullptr || b.bytes.size() > longest->bytes.size())) longest = &b;
      else if (b.bytes.size() > rest.size() && std::string_view(b.bytes).starts_with(rest)) longerMayCome = true;
    }
    if (longerMayCome && !settled) break;  // the rest of an escape sequence is still on its way
    const bool sequence = rest.size() > 1 && rest[0] == '\x1b' && (rest[1] == '[' || rest[1] == 'O');
    // Without this, an unlisted sequence such as "\x1b[Z" would count as Escape followed by the
    // typed characters '[' and 'Z'.
    if (sequence && longest != nullptr && longest->bytes.size() == 1) longest = nullptr;  // not a lone Esc
    if (longest == nullptr) {
      // An unknown escape sequence goes as a whole: ESC, then up to its final letter or '~'.
      std::size_t skip = 1;
      if (sequence) {
        skip = 2;
        while (skip < rest.size() && !(std::isalpha(static_cast<unsigned char>(rest[skip])) || rest[skip] == '~')) ++skip;
        // For "\x1b[15~" the scan stops at index 4, the '~', and skip becomes 5. When the final
        // character is absent, min keeps skip within rest.
        skip = std::min(skip + 1, rest.size());
      }
      at += skip;
      continue;
    }
    keys.push_back(typed_key(*longest));
    at += longest->bytes.size();
  }
  pending.erase(0, at);
  return keys;
}

TerminalKeys::TerminalKeys() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios raw = saved_;
  // ISIG is left on, so Ctrl-C still interrupts the program.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  // With VMIN and VTIME both 0, read returns at once with whatever is there.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ok_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

TerminalKeys::~TerminalKeys() {
  if (ok_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

std::vector<TypedKey> TerminalKeys::poll() {
  if (!ok_) return {};
  bool arrived = false;
  while (readable()) {
    char bytes[256];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) break;
    pending_.append(bytes, static_cast<std::size_t>(n));
    arrived = true;
  }
  // A lone Esc is the Escape key once a poll brings nothing after it.
  return decode_typed_keys(pending_, !arrived);
}

std::string TerminalKeys::help() { return "keys: " + remote_key_help() + ", q quit\n"; }

}  // namespace rcvemu
