/*
 * Deletes from and inserts into a string in place, moving the tail with its terminator.
 */
#include <string.h>

#include "display/font.h"

void DeleteAt(char* s, int pos, int count) {
  if (s == 0 || pos < 0 || count < 0) return;
  size_t length = strlen(s);
  if ((size_t)pos >= length || (size_t)pos + (size_t)count > length) return;
  memmove(s + pos, s + pos + count, length - (size_t)pos - (size_t)count + 1);
}

// A position outside the text is clamped to its ends; s must have room for t's characters too.
void InsertAt(char* s, int pos, const char* t) {
  if (s == 0 || t == 0) return;
  size_t length = strlen(s);
  size_t insert = strlen(t);
  size_t at = pos < 0 ? 0 : (size_t)pos;
  if (at > length) at = length;
  memmove(s + at + insert, s + at, length - at + 1);
  memcpy(s + at, t, insert);
}
