/*
 * Checks that the two conversions undo each other, and how the strict and lenient forms part ways
 * on text the receiver cannot hold.
 */
#include "hostlib/latin1.h"

#include <gtest/gtest.h>

namespace {

TEST(Latin1, EveryByteSurvivesTheWayThroughUtf8) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  const std::string utf8 = hostlib::latin1_to_utf8(all);
  // Bytes 1 to 127 stay single and 128 to 255 take two each, 383 in all.
  EXPECT_EQ(utf8.size(), 127u + 2u * 128u);
  EXPECT_EQ(hostlib::utf8_to_latin1(utf8), all);
  EXPECT_EQ(hostlib::utf8_to_latin1_replacing(utf8), all);
  const std::uint8_t bytes[] = {'f', 0xFC, 'r'};
  EXPECT_EQ(hostlib::latin1_to_utf8(std::span<const std::uint8_t>(bytes)), "f\xC3\xBCr");
}

// The strict form refuses what the lenient one turns into "?" or drops.
TEST(Latin1, TextWithoutAnIso88591FormIsRefusedOrReplaced) {
  // Each case must fail in the strict form. One literal is split before "b", since a hex escape
  // would otherwise take that letter as another digit.
  struct Case {
    const char* what;
    std::string utf8;
    std::string replaced;
  } cases[] = {
      {"euro sign (three bytes)", "1 \xE2\x82\xAC", "1 ?"},
      {"U+0100 (C4 lead)", "\xC4\x80x", "?x"},
      {"lead byte at the end", "ab\xC3", "ab?"},
      {"stray continuation byte", "a\x80" "b", "ab"},
      {"C3 before a non-continuation byte", "\xC3z", std::string(1, static_cast<char>(0xFA))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostlib::utf8_to_latin1(c.utf8), std::nullopt) << c.what;
    EXPECT_EQ(hostlib::utf8_to_latin1_replacing(c.utf8), c.replaced) << c.what;
  }
}

}  // namespace
