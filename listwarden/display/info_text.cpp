/*
 * Draws text and images into the region showregion; the text background is 0, so glyphs blend with
 * the pixels already there, and backgrounds must be drawn first.
 */
#include "display/images.h"
#include "display/info_screens.h"
#include "display/info_window.h"

void InfoText(dword x, dword y, const char* text, dword colour, const FontData* font) {
  InfoTextField(x, y, INFO_RIGHT_BOUND, text, colour, font, ALIGN_LEFT);
}

void InfoTextField(dword x, dword y, dword maxX, const char* text, dword colour, const FontData* font,
                   byte alignment) {
  FM_PutString(showregion, x, y, maxX, text, colour, 0, font, TRUNC_END, alignment);
}

void InfoImage(const RcvImage* image, int x, int y) { RCV_Osd_PutGd(showregion, x, y, image, 0); }
