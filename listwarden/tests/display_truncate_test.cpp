// Shortening a text to its field in the three modes, on a font whose widths are easy to add up:
// every glyph 10 pixels wide, the full stop 2 (so "..." is 6).

#include <gtest/gtest.h>

#include <string>

#include "display/font_truncate.h"
#include "display_test_fonts.h"

namespace {

const TestFont& TenFont() {
  static const TestFont font(10, 4, {{'.', {2, 4, std::vector<byte>(8, 0)}}});
  return font;
}

struct FitCase {
  const char* text;
  dword x, maxX;
  byte mode;
  bool fits;
  const char* result;  // the text as drawn when it fits
};

TEST(DisplayTruncate, ModesShortenToTheField) {
  const FitCase cases[] = {
      {"abc", 0, 30, TRUNC_END, true, "abc"},  // exactly as wide as the field: unshortened
      {"abc", 0, 30, TRUNC_END_DOTS, true, "abc"},
      {"abc", 100, 130, TRUNC_NEVER, true, "abc"},
      {"abc", 0, 29, TRUNC_END, true, "ab"},  // one pixel too wide
      {"abcd", 0, 29, TRUNC_END_DOTS, true, "ab..."},
      {"abcd", 0, 29, TRUNC_START_DOTS, true, "...cd"},
      {"abcd", 0, 29, TRUNC_NEVER, false, ""},
      {"abcd", 0, 29, 9, false, ""},     // unknown modes never shorten either
      {"abc", 0, 6, TRUNC_END_DOTS, true, "..."},  // only the dots fit
      {"abc", 0, 5, TRUNC_END_DOTS, false, ""},    // not even the dots fit
      {"abc", 0, 6, TRUNC_START_DOTS, true, "..."},
      {"abc", 0, 5, TRUNC_START_DOTS, false, ""},
      {"abc", 0, 5, TRUNC_END, true, ""},          // cut to nothing
      {"abc\x86", 0, 25, TRUNC_END, false, ""},    // last character has no glyph: the walk gives up
      {"abc\x86", 0, 25, TRUNC_END_DOTS, false, ""},
      {"\x86" "abc", 0, 25, TRUNC_START_DOTS, false, ""},
      {"ab\x86" "c", 0, 25, TRUNC_END, true, "ab\x86"},  // a later one is passed over
      {"a\x86" "bcd", 0, 29, TRUNC_START_DOTS, true, "...cd"},
      {"a\x86" "bc", 0, 30, TRUNC_END, true, "a\x86" "bc"},  // no width of its own
  };
  for (const FitCase& c : cases) {
    char text[FONT_WORK_SIZE] = {};
    std::snprintf(text, sizeof text, "%s", c.text);
    SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode) + " maxX " + std::to_string(c.maxX));
    ASSERT_EQ(FM_FitText(text, c.x, c.maxX, TenFont().get(), c.mode) == 1, c.fits);
    if (c.fits) {
      EXPECT_STREQ(text, c.result);
      EXPECT_LE(c.x + FM_GetStringWidth(text, TenFont().get()), c.maxX);
    }
  }
}

TEST(DisplayTruncate, LongestWorkingTextTakesTheDots) {
  char text[FONT_WORK_SIZE] = {};
  std::memset(text, 'a', FONT_WORK_CHARS);
  ASSERT_EQ(FM_FitText(text, 0, 100, TenFont().get(), TRUNC_START_DOTS), 1);
  EXPECT_STREQ(text, "...aaaaaaaaa");
  std::memset(text, 'a', FONT_WORK_CHARS);
  text[FONT_WORK_CHARS] = '\0';
  ASSERT_EQ(FM_FitText(text, 0, 100, TenFont().get(), TRUNC_END_DOTS), 1);
  EXPECT_STREQ(text, "aaaaaaaaa...");
}

}  // namespace
