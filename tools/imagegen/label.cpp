// Text on the key caps, rendered with FreeType from Liberation Sans Bold.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>
#include <string>

#include "artwork.h"

namespace imagegen {

namespace {
// Renders text in two passes: draw_label measures the whole text with advance_of to find where the
// pen starts, then loads each character again as a bitmap and stamps it on the canvas. Both passes
// round advances alike and skip characters that fail to load, so the measured and drawn widths
// agree. Each call opens the font anew, and Face releases it even when an exception leaves the
// function.
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

struct Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  Face() {
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, kBoldFont, 0, &face) != 0) face = nullptr;
  }
  ~Face() {
    // The face goes first, because closing the library also destroys the faces opened from it.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
};

int advance_of(FT_Face face, const char* text) {
  int width = 0;
  for (const char* c = text; *c != 0; ++c)
    if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_DEFAULT) == 0)
      width += static_cast<int>((face->glyph->advance.x + 32) >> 6);
  return width;
}
}  // namespace

void draw_label(Canvas& canvas, const char* text, double centreX, int baseline, int pixelSize, uint32_t colour) {
  Face font;
  if (font.face == nullptr || FT_Set_Pixel_Sizes(font.face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    throw std::runtime_error(std::string("cannot load the font ") + kBoldFont);
  // Adding 0.5 before the cut rounds to the nearest pixel: centre 19.5 and width 24 start the pen
  // at 8.
  int pen = static_cast<int>(centreX - advance_of(font.face, text) / 2.0 + 0.5);
  for (const char* c = text; *c != 0; ++c) {
    if (FT_Load_Char(font.face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = font.face->glyph;
    // bitmap_top counts upwards from the baseline while canvas rows grow downwards, hence the
    // subtraction.
    canvas.stamp(pen + slot->bitmap_left, baseline - slot->bitmap_top, static_cast<int>(slot->bitmap.width),
                 static_cast<int>(slot->bitmap.rows), slot->bitmap.pitch, slot->bitmap.buffer, colour);
    pen += static_cast<int>((slot->advance.x + 32) >> 6);
  }
}

}  // namespace imagegen
