#ifndef LISTWARDEN_DISPLAY_FONT_H
#define LISTWARDEN_DISPLAY_FONT_H

/* Anti-aliased text from the three built-in bitmap fonts, blended into a 32-bit OSD region. */

#include "platform/rcv_api.h"

enum { FONT_GLYPHS = 191 };
/* A text is drawn from a copy of at most this many characters, with room for "..." and a terminator. */
enum { FONT_WORK_CHARS = 255, FONT_WORK_SIZE = FONT_WORK_CHARS + 3 + 1 };
enum { FONT_GLYPH_WIDTH = 0, FONT_GLYPH_HEIGHT = 1, FONT_GLYPH_OFFSET = 2 };

/* Truncation and alignment of FM_PutString. */
enum { TRUNC_END = 0, TRUNC_END_DOTS = 1, TRUNC_START_DOTS = 2, TRUNC_NEVER = 3 };
enum { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };

struct FontData {
  const byte* bitmap;
  dword glyph[FONT_GLYPHS][3]; /* width, height, offset; glyph 0's offset word: 0 = plain bitmap */
};

static_assert(offsetof(FontData, glyph) == sizeof(void*), "FontData: the bitmap pointer, then the glyph table");

extern const FontData Arial_14_FontData;
extern const FontData Arial_10B_FontData;
extern const FontData Arial_17B_FontData;
extern const byte Arial_14_Bitmap[];
extern const byte Arial_10B_Bitmap[];
extern const byte Arial_17B_Bitmap[];

/* Entry m: red, green, blue of the foreground over the background at coverage m (0..254). */
extern byte AlphaLUT[256][3];

/* Characters 0x20-0x7E and 0xA0-0xFF have glyphs; the others count 0 pixels and are skipped. */
bool FM_isValidCharacter(byte ch);
byte FM_CharToIndex(byte ch);
dword FM_GetStringWidth(const char* text, const FontData* font);
dword FM_GetStringHeight(const char* text, const FontData* font);
/* ((255 - coverage) * bg + coverage * fg) >> 8, times intensity; 255 when that leaves 0..255. */
byte FM_AlphaBlend(byte coverage, byte fg, byte bg, float intensity);
dword FM_AlphaBlendRGB(byte coverage, dword fg, dword bg, float intensity);
/* 1 when intensity is exactly 1.0, which leaves every blend unscaled; then FM_AlphaBlendRGBUnit
   gives what FM_AlphaBlendRGB gives, in integer arithmetic only. */
int FM_IsUnitIntensity(float intensity);
/* Red and blue are blended in one multiplication of the packed pair: each channel's sum is at most
   255 * 255, which fits the 16 bits between them, so neither carries into the other, and each
   byte comes out as the per-channel blend gives it. Inline, as the text drawing calls it for every
   edge pixel. */
static inline dword FM_AlphaBlendRGBUnit(byte coverage, dword fg, dword bg) {
  if (coverage == 0) return bg & 0xFFFFFFu;
  if (coverage == 255) return fg & 0xFFFFFFu;
  const dword keep = 255u - coverage;
  const dword redBlue = ((keep * (bg & 0xFF00FFu) + coverage * (fg & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  const dword green = ((keep * (bg & 0xFF00u) + coverage * (fg & 0xFF00u)) >> 8) & 0xFF00u;
  return redBlue | green;
}
void FM_InitAlphaLUT(dword fg, dword bg, float intensity);
/* One line of text at (x, y) in the field x..maxX, shortened and aligned; nothing is drawn when it
   cannot be made to fit. A bgColor with alpha 0 blends the text into the region's pixels. */
void FM_PutStringAA(word region, dword x, dword y, dword maxX, const char* text, dword fgColor, dword bgColor,
                    const FontData* font, byte truncation, byte alignment, float intensity);
void FM_PutString(word region, dword x, dword y, dword maxX, const char* text, dword fgColor, dword bgColor,
                  const FontData* font, byte truncation, byte alignment);
/* The region's width from the firmware's region table; 0 when the table is not available. */
word GetOSDRegionWidth(word region);
/* Removes count characters at pos when they lie inside s; otherwise leaves s as it is. */
void DeleteAt(char* s, int pos, int count);
/* Inserts t at pos (0 when negative, appended when at or beyond the end); the caller provides room. */
void InsertAt(char* s, int pos, const char* t);

#endif
