// FreeType faces of Liberation Sans, loaded once per process.

#include "osd/text_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "osd/osd_state.h"

namespace rcvemu::osd {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/liberation2/";

struct SizeStep {
  int emPixels;
  int lineHeight;
};
// Indexed by font size; the bound 3 in select_text_face must follow the length of this table.
constexpr SizeStep kSizes[3] = {{16, 19}, {18, 22}, {22, 26}};

struct Faces {
  FT_Library library = nullptr;
  FT_Face regular = nullptr;
  FT_Face bold = nullptr;
  FT_Face selected = nullptr;
  bool failed = false;

  Faces() {
    if (FT_Init_FreeType(&library) != 0) {
      fail("cannot start FreeType");
      // Both faces stay null here, which makes select_text_face return false for each text.
      return;
    }
    regular = open("LiberationSans-Regular.ttf");
    bold = open("LiberationSans-Bold.ttf");
    // Bold may thus be the same handle as regular, which the destructor has to take into account.
    if (bold == nullptr) bold = regular;
  }
  ~Faces() {
    // A shared handle is released once, through regular. The faces go before the library, since
    // FT_Done_FreeType destroys the faces that are still open.
    if (bold != regular && bold != nullptr) FT_Done_Face(bold);
    if (regular != nullptr) FT_Done_Face(regular);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  Faces(const Faces&) = delete;
  Faces& operator=(const Faces&) = delete;

  FT_Face open(const char* name) {
    FT_Face face = nullptr;
    const std::string path = std::string(kFontFolder) + name;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
      fail("cannot load " + path);
      return nullptr;
    }
    return face;
  }

  void fail(const std::string& why) {
    // Only the first failure is reported: with both font files absent, the console names the
    // regular one.
    if (!failed) detail::report("rcvemu: RCV_Osd_PutS: " + why + ", texts are not drawn\n");
    failed = true;
  }
};

Faces& faces() {
  // Built on the first call; a failed load is kept and not tried again.
  static Faces loaded;
  return loaded;
}

// Leaves out the control ranges 0x00-0x1F and 0x7F-0x9F.
bool has_glyph(uint8_t character) { return (character >= 0x20 && character < 0x7F) || character >= 0xA0; }

}  // namespace

bool select_text_face(bool bold, uint8_t fontSize, TextMetrics& metrics) {
  Faces& all = faces();
  FT_Face face = bold ? all.bold : all.regular;
  if (face == nullptr) return false;
  const SizeStep& size = kSizes[fontSize < 3 ? fontSize : 0];
  // A width of 0 tells FreeType to use the same value as the height.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size.emPixels)) != 0) return false;
  // Set only after the size was accepted, so a failed call leaves the earlier selection in place.
  all.selected = face;
  metrics.lineHeight = size.lineHeight;
  // FreeType gives 1/64 pixels; adding 32 rounds to the nearest: 928 (14.5 pixels) becomes 15.
  metrics.ascender = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
  return true;
}

bool load_text_glyph(uint8_t character, GlyphBitmap& glyph) {
  FT_Face face = faces().selected;
  if (face == nullptr || !has_glyph(character)) return false;
  // ISO 8859-1 bytes are the first 256 Unicode code points.
  if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
  // A face has a single slot that the next load overwrites, so coverage is borrowed and must be
  // used before then.
  const FT_GlyphSlot slot = face->glyph;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.rows = static_cast<int>(slot->bitmap.rows);
  glyph.pitch = slot->bitmap.pitch;
  glyph.coverage = slot->bitmap.buffer;
  return true;
}

// Adds up advances, without kerning, just as emu_put_s moves its pen. Each character is loaded
// into the face's slot, so a GlyphBitmap obtained before this call loses its coverage.
int text_width(std::string_view text) {
  int width = 0;
  GlyphBitmap glyph;
  for (char c : text)
    if (load_text_glyph(static_cast<uint8_t>(c), glyph)) width += glyph.advance;
  return width;
}

}  // namespace rcvemu::osd
