#include "web/remote_keys.h"

#include <cstring>

#include "core/key_step.h"

namespace rcvemu::web {

namespace {

// The plug-in's keys carry the codes it acts on; the others are this emulator's codes for the
// remote's remaining buttons, chosen clear of every code the plug-in or its key translation knows.
constexpr RemoteKey kKeys[] = {
    {"OK", "OK", KEY_OK, "Enter"},
    {"EXIT", "EXIT", KEY_EXIT, "Escape"},
    {"UP", "\u25B2", KEY_UP, "ArrowUp"},
    {"DOWN", "\u25BC", KEY_DOWN, "ArrowDown"},
    {"TEN_UP", "P+ (page up)", KEY_TEN_UP, "PageUp"},
    {"TEN_DOWN", "P\u2212 (page down)", KEY_TEN_DOWN, "PageDown"},
    {"MODE", "red (mode)", KEY_MODE, "r"},
    {"SKIP", "blue (skip)", KEY_SKIP, "b"},
    {"LEARN", "LEARN", KEY_LEARN_MODE, "l"},
    {"RESET", "RESET", KEY_RESET_PROGRESS, "x"},
    {"0", "0", 65536, "0"},
    {"1", "1", 65537, "1"},
    {"2", "2", 65538, "2"},
    {"3", "3", 65539, "3"},
    {"4", "4", 65540, "4"},
    {"5", "5", 65541, "5"},
    {"6", "6", 65542, "6"},
    {"7", "7", 65543, "7"},
    {"8", "8", 65544, "8"},
    {"9", "9", 65545, "9"},
    {"INFO", "INFO", 65547, "i"},
    {"MUTE", "MUTE", 65548, "u"},
    {"MENU", "MENU", 65550, "m"},
    {"VOL_UP", "VOL+", 65553, "ArrowRight"},
    {"VOL_DOWN", "VOL\u2212", 65556, "ArrowLeft"},
    {"GUIDE", "GUIDE", 65558, "g"},
    {"TV_RADIO", "TV/RADIO", 65560, "t"},
    {"GREEN", "green", 65601, "G"},
    {"YELLOW", "yellow", 65602, "Y"},
};

}  // namespace

std::span<const RemoteKey> remote_keys() { return kKeys; }

uint32_t remote_key_code(const char* name) {
  for (const auto& key : kKeys)
    if (std::strcmp(key.name, name) == 0) return key.code;
  return 0;
}

}  // namespace rcvemu::web
