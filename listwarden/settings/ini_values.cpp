/* Reading integers from and setting values in the open buffer. */

#include <stdio.h>
#include <string.h>

#include "settings/ini_key_text.h"
#include "settings/ini_store.h"

/* The value window of INIGetInt: at most this many characters after "key=" are examined. */
enum { INI_VALUE_WINDOW = 11, INI_BUFFER_STEP = 1024 };

static int IsDigit(char c) { return c >= '0' && c <= '9'; }

/* Digits only from first to last, with an optional leading "-" that must not stand alone. */
static int IsDecimalSpan(const char* first, const char* last) {
  const char* p = first;
  if (*p == '-' && p < last) ++p;
  for (; p <= last; ++p)
    if (!IsDigit(*p)) return 0;
  return 1;
}

/* The whole digit run as an unsigned 32-bit number, saturating at 4294967295; "-" negates it. */
static dword ConvertDecimal(const char* text) {
  const int negative = *text == '-';
  if (negative) ++text;
  dword value = 0;
  for (; IsDigit(*text); ++text) {
    const dword digit = (dword)(*text - '0');
    value = value > (0xFFFFFFFFu - digit) / 10 ? 0xFFFFFFFFu : value * 10 + digit;
  }
  return negative ? 0u - value : value;
}

int32_t INIGetInt(const char* key, int32_t defaultValue, int32_t minimum, int32_t maximum) {
  if (key == NULL) return 0;
  char keyText[INI_KEY_TEXT_SIZE];
  const dword keyLength = INIBuildKeyText(key, keyText);
  char* start;
  char* end;
  INIFindStartEnd(keyText, &start, &end, keyLength + INI_VALUE_WINDOW);
  if (start == NULL || end == NULL) return defaultValue;
  const char* value = start + keyLength;
  if (end < value || !IsDecimalSpan(value, end)) return defaultValue;
  const int32_t result = (int32_t)ConvertDecimal(value);
  if (result < minimum) return minimum;
  if (result > maximum) return maximum;
  return result;
}

/* A zero-filled buffer of the size the text needs: the present size, or one growth step above it;
   null when one step is not enough or the memory is not there. */
static char* AllocateFor(dword needed, dword* size) {
  *size = BufferSize;
  if (*size < needed) *size = (BufferSize / INI_BUFFER_STEP + 1) * INI_BUFFER_STEP;
  if (*size < needed) return NULL;
  char* buffer = (char*)RCV_MemAlloc(*size);
  if (buffer != NULL) memset(buffer, 0, *size);
  return buffer;
}

static void Adopt(char* buffer, dword size) {
  RCV_MemFree(INIBuffer);
  INIBuffer = buffer;
  BufferSize = size;
}

/* Rebuilds the buffer with the entry start..end replaced by "key=value". */
static void ReplaceEntry(const char* keyText, dword keyLength, const char* value, char* start, char* end) {
  const dword textLength = (dword)strlen(INIBuffer);
  const dword valueLength = (dword)strlen(value);
  const dword before = (dword)(start - INIBuffer);
  const dword after = textLength - (dword)(end + 1 - INIBuffer);
  dword size;
  char* buffer = AllocateFor(textLength - (dword)(end - start) + keyLength + valueLength + 1, &size);
  if (buffer == NULL) return;
  memcpy(buffer, INIBuffer, before);
  memcpy(buffer + before, keyText, keyLength);
  memcpy(buffer + before + keyLength, value, valueLength);
  memcpy(buffer + before + keyLength + valueLength, end + 1, after);
  Adopt(buffer, size);
}

/* Appends "key=value" CR LF, growing the buffer by one step if needed. */
static void AppendEntry(const char* keyText, dword keyLength, const char* value) {
  const dword textLength = (dword)strlen(INIBuffer);
  const dword valueLength = (dword)strlen(value);
  const dword needed = textLength + keyLength + valueLength + 3;
  if (BufferSize < needed) {
    dword size;
    char* buffer = AllocateFor(needed, &size);
    if (buffer == NULL) return;
    memcpy(buffer, INIBuffer, BufferSize);
    Adopt(buffer, size);
  }
  char* tail = INIBuffer + textLength;
  memcpy(tail, keyText, keyLength);
  memcpy(tail + keyLength, value, valueLength);
  memcpy(tail + keyLength + valueLength, "\r\n", 3);
}

void INISetString(const char* key, const char* value) {
  if (key == NULL || value == NULL || INIBuffer == NULL) return;
  char keyText[INI_KEY_TEXT_SIZE];
  const dword keyLength = INIBuildKeyText(key, keyText);
  char* start;
  char* end;
  INIFindStartEnd(keyText, &start, &end, BufferSize);
  if (start != NULL && end != NULL)
    ReplaceEntry(keyText, keyLength, value, start, end);
  else
    AppendEntry(keyText, keyLength, value);
}

void INISetInt(const char* key, int32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%d", (int)value);
  INISetString(key, text);
}
