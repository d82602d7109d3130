#include <string.h>

#include "display/font.h"
#include "display/font_truncate.h"
#include "platform/firmware_symbols.h"
#include "platform/little_endian.h"

word GetOSDRegionWidth(word region) {
  const byte* table = FIS_vOsdMap();
  if (table == 0) return 0;
  /* The table is firmware memory of no particular alignment: read the width byte by byte. */
  const byte* width = table + (uintptr_t)region * RCV_OSD_ENTRY_SIZE + RCV_OSD_WIDTH_OFFSET;
  return (word)LeRead(width, 2);
}

/* How the pixels of one line are coloured; the last blend without a background is remembered, so
   that runs of equal pixels over a plain background are blended once. */
struct LinePaint {
  dword fgColor;
  bool opaque;
  bool unitIntensity; /* intensity 1.0: the blend needs no float arithmetic */
  float intensity;
  byte lastCoverage;
  dword lastBackground;
  dword lastColour;
};

static inline dword PaintPixel(LinePaint* paint, byte m, dword current) {
  dword alpha = paint->fgColor & 0xFF000000u;
  if (m == 255) return paint->fgColor;
  if (paint->opaque) return alpha | ((dword)AlphaLUT[m][0] << 16) | ((dword)AlphaLUT[m][1] << 8) | AlphaLUT[m][2];
  if (m != paint->lastCoverage || current != paint->lastBackground) {
    paint->lastCoverage = m;
    paint->lastBackground = current;
    paint->lastColour = alpha | (paint->unitIntensity ? FM_AlphaBlendRGBUnit(m, paint->fgColor, current)
                                                      : FM_AlphaBlendRGB(m, paint->fgColor, current, paint->intensity));
  }
  return paint->lastColour;
}

/* A plain bitmap holds one coverage value per pixel, row by row. */
static void DrawPlainGlyph(dword* row, dword stride, dword width, dword height, const byte* next, LinePaint* paint) {
  for (dword r = 0; r < height; r++, row += stride)
    for (dword col = 0; col < width; col++) {
      const byte m = *next++;
      if (m == 255) row[col] = paint->fgColor;
      else if (m != 0) row[col] = PaintPixel(paint, m, row[col]);
    }
}

/* In a compressed bitmap a 0 or 255 is followed by its run length (0 counts as 1), and a run may
   carry on into the glyph's next rows but ends with the glyph. Such a run is handled whole: a run
   of 0 leaves its pixels as they are, a run of 255 sets them to the text colour, which is what
   painting them one by one gives. */
static void DrawCompressedGlyph(dword* row, dword stride, dword width, dword height, const byte* next,
                                LinePaint* paint) {
  dword r = 0, col = 0;
  while (r < height) {
    const byte m = *next++;
    if (m != 0 && m != 255) {
      row[col] = PaintPixel(paint, m, row[col]);
      if (++col == width) col = 0, ++r, row += stride;
      continue;
    }
    const byte count = *next++;
    dword run = count > 1 ? count : 1;
    while (run > 0 && r < height) {
      const dword take = run < width - col ? run : width - col;
      if (m == 255)
        for (dword k = 0; k < take; k++) row[col + k] = paint->fgColor;
      col += take;
      run -= take;
      if (col == width) col = 0, ++r, row += stride;
    }
  }
}

static void DrawGlyph(dword* box, dword stride, dword xoff, const FontData* font, byte index, LinePaint* paint) {
  const dword width = font->glyph[index][FONT_GLYPH_WIDTH];
  const dword height = font->glyph[index][FONT_GLYPH_HEIGHT];
  if (width == 0 || height == 0) return;
  const byte* bitmap = font->bitmap + (index == 0 ? 0 : font->glyph[index][FONT_GLYPH_OFFSET]);
  if (font->glyph[0][FONT_GLYPH_OFFSET] != 0) DrawCompressedGlyph(box + xoff, stride, width, height, bitmap, paint);
  else DrawPlainGlyph(box + xoff, stride, width, height, bitmap, paint);
}

static void DrawText(dword* box, dword stride, const char* text, const FontData* font, LinePaint* paint) {
  dword xoff = 0;
  for (const char* p = text; *p != '\0'; p++) {
    byte ch = (byte)*p;
    if (!FM_isValidCharacter(ch)) continue;
    byte index = FM_CharToIndex(ch);
    DrawGlyph(box, stride, xoff, font, index, paint);
    xoff += font->glyph[index][FONT_GLYPH_WIDTH];
  }
}

static dword LeftEdge(dword x, dword maxX, dword right, byte alignment) {
  if (alignment == ALIGN_CENTER) return x + ((maxX - right) >> 1);
  if (alignment == ALIGN_RIGHT) return maxX - (right - x);
  return x;
}

void FM_PutStringAA(word region, dword x, dword y, dword maxX, const char* text, dword fgColor, dword bgColor,
                    const FontData* font, byte truncation, byte alignment, float intensity) {
  if (text == 0 || text[0] == '\0' || font == 0 || font->bitmap == 0 || x >= maxX) return;
  word regionWidth = GetOSDRegionWidth(region);
  if (regionWidth != 0 && maxX >= regionWidth) maxX = (dword)regionWidth - 1;

  char copy[FONT_WORK_SIZE];
  size_t length = strnlen(text, FONT_WORK_CHARS);
  memcpy(copy, text, length);
  copy[length] = '\0';
  if (!FM_FitText(copy, x, maxX, font, truncation)) return;

  dword right = x + FM_GetStringWidth(copy, font);
  dword h = FM_GetStringHeight(copy, font);
  dword w = right - x;
  dword left = LeftEdge(x, maxX, right, alignment);
  bool opaque = (bgColor & 0xFF000000u) != 0;
  if (opaque) {
    RCV_Osd_FillBox(region, x, y, maxX - x, h + 1, bgColor);
    FM_InitAlphaLUT(fgColor, bgColor, intensity);
  }
  dword* box = RCV_Osd_SaveBox(region, left, y, w + 1, h + 1);
  if (box == 0) return;
  LinePaint paint = {fgColor, opaque, FM_IsUnitIntensity(intensity) != 0, intensity, 0, 0, 0};
  DrawText(box, w + 1, copy, font, &paint);
  RCV_Osd_RestoreBox(region, left, y, w + 1, h + 1, box);
  RCV_MemFree(box);
}

void FM_PutString(word region, dword x, dword y, dword maxX, const char* text, dword fgColor, dword bgColor,
                  const FontData* font, byte truncation, byte alignment) {
  FM_PutStringAA(region, x, y, maxX, text, fgColor, bgColor, font, truncation, alignment, 1.0f);
}
