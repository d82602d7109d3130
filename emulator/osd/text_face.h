#ifndef RCVEMU_OSD_TEXT_FACE_H
#define RCVEMU_OSD_TEXT_FACE_H

// The system font of RCV_Osd_PutS: Liberation Sans through FreeType, ISO 8859-1 characters.

#include <cstdint>
#include <string_view>

namespace rcvemu::osd {

struct GlyphBitmap {
  int advance = 0;  // pixels to the next glyph
  int left = 0;     // bitmap's left edge from the pen position
  int top = 0;      // bitmap's top row above the baseline
  int width = 0;
  int rows = 0;
  int pitch = 0;
  const uint8_t* coverage = nullptr;  // valid until the next glyph is loaded
};

// Font sizes 0, 1, 2 of the platform; other values count as 0.
struct TextMetrics {
  int lineHeight = 0;
  int ascender = 0;
};

// Selects the face and size for the following calls; false (with one console line for the whole
// run) when the font cannot be loaded.
bool select_text_face(bool bold, uint8_t fontSize, TextMetrics& metrics);
// A glyph of the selected face; false for characters without one.
bool load_text_glyph(uint8_t character, GlyphBitmap& glyph);
// The width of a text in the selected face; control characters count nothing.
int text_width(std::string_view text);

}  // namespace rcvemu::osd

#endif
