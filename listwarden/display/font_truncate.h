#ifndef LISTWARDEN_DISPLAY_FONT_TRUNCATE_H
#define LISTWARDEN_DISPLAY_FONT_TRUNCATE_H

/* Shortening of a text that is too wide for its field, by the truncation modes of FM_PutString. */

#include "display/font.h"

/* Shortens text (a buffer of FONT_WORK_SIZE bytes holding at most FONT_WORK_CHARS characters) so
   that x + its width <= maxX; 1 when it then fits, 0 when it cannot be made to fit. */
int FM_FitText(char* text, dword x, dword maxX, const FontData* font, byte truncation);

#endif
