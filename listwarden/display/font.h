#ifndef LISTWARDEN_DISPLAY_FONT_H
#define LISTWARDEN_DISPLAY_FONT_H

/* Anti-aliased text from the three built-in bitmap fonts, blended into a 32-bit OSD region. */

#include "platform/rcv_api.h"

enum { FONT_GLYPHS = 191 };
enum { FONT_GLYPH_WIDTH = 0, FONT_GLYPH_HEIGHT = 1, FONT_GLYPH_OFFSET = 2 };

/* Truncation and alignment of FM_PutString. */
enum { TRUNC_END = 0, TRUNC_END_DOTS = 1, TRUNC_START_DOTS = 2, TRUNC_NEVER = 3 };
enum { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };

struct FontData {
  const byte* bitmap;
  dword glyph[FONT_GLYPHS][3]; /* width, height, offset; glyph 0's offset word: 0 = plain bitmap */
};

extern const FontData Arial_14_FontData;
extern const FontData Arial_10B_FontData;
extern const FontData Arial_17B_FontData;
extern const byte Arial_14_Bitmap[];
extern const byte Arial_10B_Bitmap[];
extern const byte Arial_17B_Bitmap[];

extern byte AlphaLUT[256][3];

bool FM_isValidCharacter(byte ch);
byte FM_CharToIndex(byte ch);
dword FM_GetStringWidth(const char* text, const FontData* font);
dword FM_GetStringHeight(const char* text, const FontData* font);
byte FM_AlphaBlend(byte coverage, byte fg, byte bg, float intensity);
dword FM_AlphaBlendRGB(byte coverage, dword fg, dword bg, float intensity);
void FM_InitAlphaLUT(dword fg, dword bg, float intensity);
void FM_PutStringAA(word region, dword x, dword y, dword maxX, const char* text, dword fgColor, dword bgColor,
                    const FontData* font, byte truncation, byte alignment, float intensity);
void FM_PutString(word region, dword x, dword y, dword maxX, const char* text, dword fgColor, dword bgColor,
                  const FontData* font, byte truncation, byte alignment);
word GetOSDRegionWidth(word region);
void DeleteAt(char* s, int pos, int count);
void InsertAt(char* s, int pos, const char* t);

#endif
