#include "display/font_truncate.h"

#include <string.h>

static const char kDots[] = "...";

static dword GlyphWidth(const FontData* font, byte ch) {
  return FM_isValidCharacter(ch) ? font->glyph[FM_CharToIndex(ch)][FONT_GLYPH_WIDTH] : 0;
}

/* Removes characters from the end until right <= maxX. The walk gives up when the first character
   it removes has no glyph, since the width it keeps is then still 0. */
static int CutEnd(char* text, dword* right, dword maxX, const FontData* font) {
  size_t length = strlen(text);
  dword kept = 0;
  while (*right > maxX && length > 0) {
    length--;
    dword width = GlyphWidth(font, (byte)text[length]);
    text[length] = '\0';
    if (width != 0) kept = width;
    *right -= width;
    if (kept == 0) break;
  }
  return *right <= maxX;
}

/* Counts characters from the start until right <= maxX, then deletes them. */
static int CutStart(char* text, dword* right, dword maxX, const FontData* font) {
  int length = (int)strlen(text);
  int count = 0;
  dword kept = 0;
  while (*right > maxX && count < length) {
    dword width = GlyphWidth(font, (byte)text[count]);
    count++;
    if (width != 0) kept = width;
    *right -= width;
    if (kept == 0) break;
  }
  if (*right > maxX) return 0;
  DeleteAt(text, 0, count);
  return 1;
}

int FM_FitText(char* text, dword x, dword maxX, const FontData* font, byte truncation) {
  dword right = x + FM_GetStringWidth(text, font);
  if (right <= maxX) return 1;
  if (truncation == TRUNC_END) return CutEnd(text, &right, maxX, font);
  if (truncation != TRUNC_END_DOTS && truncation != TRUNC_START_DOTS) return 0;
  right += FM_GetStringWidth(kDots, font);
  if (truncation == TRUNC_END_DOTS) {
    if (!CutEnd(text, &right, maxX, font)) return 0;
    InsertAt(text, (int)strlen(text), kDots);
    return 1;
  }
  if (!CutStart(text, &right, maxX, font)) return 0;
  InsertAt(text, 0, kDots);
  return 1;
}
