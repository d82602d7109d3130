#include "remote_keys.h"

#include "platform/key_codes.h"

namespace rcvemu {

namespace {

// The plug-in's keys carry the codes it acts on; the others are this emulator's codes for the
// remote's remaining buttons, chosen clear of every code the plug-in or its key translation knows.
constexpr RemoteKey kKeys[] = {
    {"OK", "OK", KEY_OK, {"Enter", "o"}},
    {"EXIT", "EXIT", KEY_EXIT, {"Escape", "x"}},
    {"UP", "\u25B2", KEY_UP, {"ArrowUp", "u"}},
    {"DOWN", "\u25BC", KEY_DOWN, {"ArrowDown", "d"}},
    {"TEN_UP", "P+ (ten up)", KEY_TEN_UP, {"PageUp", "U"}},
    {"TEN_DOWN", "P\u2212 (ten down)", KEY_TEN_DOWN, {"PageDown", "D"}},
    {"MODE", "red (mode)", KEY_MODE, {"m", nullptr}},
    {"SKIP", "blue (skip)", KEY_SKIP, {"s", nullptr}},
    {"LEARN", "LEARN", KEY_LEARN_MODE, {"l", nullptr}},
    {"RESET", "RESET", KEY_RESET_PROGRESS, {"r", nullptr}},
    {"0", "0", 65536, {"0", nullptr}},
    {"1", "1", 65537, {"1", nullptr}},
    {"2", "2", 65538, {"2", nullptr}},
    {"3", "3", 65539, {"3", nullptr}},
    {"4", "4", 65540, {"4", nullptr}},
    {"5", "5", 65541, {"5", nullptr}},
    {"6", "6", 65542, {"6", nullptr}},
    {"7", "7", 65543, {"7", nullptr}},
    {"8", "8", 65544, {"8", nullptr}},
    {"9", "9", 65545, {"9", nullptr}},
    {"INFO", "INFO", 65547, {"i", nullptr}},
    {"MUTE", "MUTE", 65548, {"k", nullptr}},
    {"MENU", "MENU", 65550, {"M", nullptr}},
    {"VOL_UP", "VOL+", 65553, {"ArrowRight", nullptr}},
    {"VOL_DOWN", "VOL\u2212", 65556, {"ArrowLeft", nullptr}},
    {"GUIDE", "GUIDE", 65558, {"g", nullptr}},
    {"TV_RADIO", "TV/RADIO", 65560, {"t", nullptr}},
    {"GREEN", "green", 65601, {"G", nullptr}},
    {"YELLOW", "yellow", 65602, {"Y", nullptr}},
};

// "Escape" reads better as Esc; the arrows as words.
std::string typed_for_people(const char* typed) {
  const std::string t = typed;
  if (t == "Escape") return "Esc";
  if (t.rfind("Arrow", 0) == 0) return t.substr(5);
  return t;
}

}  // namespace

std::span<const RemoteKey> remote_keys() { return kKeys; }

const RemoteKey* remote_key(const std::string& name) {
  for (const auto& key : kKeys)
    if (name == key.name) return &key;
  return nullptr;
}

std::string remote_key_help() {
  std::string help;
  for (const auto& key : kKeys) {
    if (key.name[0] >= '0' && key.name[0] <= '9') continue;  // the digits are summed up below
    if (!help.empty()) help += ", ";
    help += typed_for_people(key.typed[0]);
    if (key.typed[1] != nullptr) help += "/" + typed_for_people(key.typed[1]);
    help += std::string(" ") + key.name;
  }
  return help + ", 0-9 digits";
}

}  // namespace rcvemu
