/*
 * Maps character codes to glyph slots and measures a text by summing glyph widths or taking the
 * tallest glyph; characters without a glyph are skipped, as they are in drawing, so both agree on
 * the width.
 */
#include "display/font.h"

bool FM_isValidCharacter(byte ch) { return (ch >= 0x20 && ch <= 0x7E) || ch >= 0xA0; }

byte FM_CharToIndex(byte ch) {
  if (ch >= 0x20 && ch <= 0x7E) return (byte)(ch - 0x20);
  // Continues straight after the first range: 0x7E gives 94, 0xA0 gives 95 and 0xFF gives 190.
  if (ch >= 0xA0) return (byte)(ch - 0x41);
  return 0;
}

static bool HasGlyphs(const char* text, const FontData* font) {
  return text != 0 && text[0] != '\0' && font != 0 && font->bitmap != 0;
}

dword FM_GetStringWidth(const char* text, const FontData* font) {
  if (!HasGlyphs(text, font)) return 0;
  dword width = 0;
  for (const char* p = text; *p != '\0'; p++) {
    byte ch = (byte)*p;
    if (FM_isValidCharacter(ch)) width += font->glyph[FM_CharToIndex(ch)][FONT_GLYPH_WIDTH];
  }
  return width;
}

dword FM_GetStringHeight(const char* text, const FontData* font) {
  if (!HasGlyphs(text, font)) return 0;
  dword height = 0;
  for (const char* p = text; *p != '\0'; p++) {
    byte ch = (byte)*p;
    if (!FM_isValidCharacter(ch)) continue;
    dword h = font->glyph[FM_CharToIndex(ch)][FONT_GLYPH_HEIGHT];
    if (h > height) height = h;
  }
  return height;
}
