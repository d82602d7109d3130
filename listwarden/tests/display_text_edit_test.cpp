// Deleting and inserting characters in place.

#include <gtest/gtest.h>

#include <string>

#include "display/font.h"

namespace {

TEST(DisplayTextEdit, DeleteAtRemovesOnlyWhatLiesInside) {
  const struct {
    int pos, count;
    const char* expected;
  } cases[] = {{0, 2, "cdef"}, {4, 2, "abcd"}, {2, 0, "abcdef"}, {0, 6, ""},
               {5, 2, "abcdef"},  // would reach past the end
               {6, 0, "abcdef"},  // pos at the end
               {-1, 1, "abcdef"}, {1, -1, "abcdef"}};
  for (const auto& c : cases) {
    // Each row starts from a fresh writable copy, since DeleteAt changes the text in place.
    char s[16] = "abcdef";
    DeleteAt(s, c.pos, c.count);
    EXPECT_STREQ(s, c.expected) << c.pos << "," << c.count;
  }
}

TEST(DisplayTextEdit, InsertAtMovesTheTail) {
  // A position outside the text moves to its nearer end, where DeleteAt leaves the text alone: 9
  // appends the dots to "abc" and -4 puts them in front.
  const struct {
    int pos;
    const char* expected;
  } cases[] = {{0, "...abc"}, {1, "a...bc"}, {3, "abc..."}, {9, "abc..."}, {-4, "...abc"}};
  for (const auto& c : cases) {
    char s[16] = "abc";
    InsertAt(s, c.pos, "...");
    EXPECT_STREQ(s, c.expected) << c.pos;
  }
}

}  // namespace
