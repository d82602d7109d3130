#include "terminal_keys.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "remote_keys.h"

namespace {

using rcvemu::decode_typed_keys;

std::vector<std::string> names(std::string bytes, bool settled = true) {
  std::vector<std::string> out;
  for (const auto& key : decode_typed_keys(bytes, settled)) out.push_back(key.name);
  return out;
}

TEST(TerminalKeys, EveryKeyOfOneReadCounts) {
  using List = std::vector<std::string>;
  const struct {
    const char* bytes;
    List keys;
  } cases[] = {
      {"oo", {"OK", "OK"}},
      {"\r", {"OK"}},  // Enter, with CR kept as CR
      {"\n", {"OK"}},
      {"\x1b[A\x1b[A\x1b[A", {"UP", "UP", "UP"}},  // a held arrow key
      {"\x1b[6~s", {"TEN_DOWN", "SKIP"}},
      {"x\x1b", {"EXIT", "EXIT"}},
      {"?o\x1b[Zq", {"OK", "quit"}},  // unknown bytes and sequences are dropped whole
  };
  for (const auto& c : cases) EXPECT_EQ(names(c.bytes), c.keys) << c.bytes;
}

TEST(TerminalKeys, AnEscapeSequenceSplitOverReadsIsOneKey) {
  std::string pending = "o\x1b[";
  auto keys = decode_typed_keys(pending, false);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(pending, "\x1b[");
  pending += "B";
  keys = decode_typed_keys(pending, false);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, static_cast<dword>(KEY_DOWN));
  EXPECT_TRUE(pending.empty());
}

// The terminal and the page read one map: every key the page types has its bytes on the terminal.
TEST(TerminalKeys, EveryKeyOfTheRemoteCanBeTyped) {
  for (const auto& key : rcvemu::remote_keys()) {
    const std::string typed = key.typed[0];
    std::string bytes = typed.size() == 1 ? typed : typed == "Enter" ? "\r" : typed == "Escape" ? "\x1b"
                        : typed == "PageUp" ? "\x1b[5~" : typed == "PageDown" ? "\x1b[6~" : typed == "ArrowUp" ? "\x1b[A"
                        : typed == "ArrowDown" ? "\x1b[B" : typed == "ArrowRight" ? "\x1b[C" : "\x1b[D";
    const auto keys = decode_typed_keys(bytes, true);
    ASSERT_EQ(keys.size(), 1u) << key.name;
    EXPECT_EQ(keys[0].key, key.code) << key.name;
  }
}

}  // namespace
