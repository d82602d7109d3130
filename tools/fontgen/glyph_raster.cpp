/*
 * Turns one font face into equally high grey cells, one per character index. The first pass
 * renders each glyph through FreeType and finds the highest top edge; the second places the glyphs
 * on a baseline derived from it. All cells share that baseline, so no glyph can be placed before
 * the last one is rendered. A failure returns a message and no glyphs.
 */
#include "glyph_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace fontgen {
namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// A glyph as FreeType rendered it, before it is placed into its cell.
struct Rendered {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> pixels;
};

// The first matching range wins and its width is used unclamped. With Arial_14, W gets 19, while
// an unlisted glyph with an advance of 3 gets the minimum, 4.
int CellWidth(const FontChoice& font, unsigned char ch, int advance) {
  for (const FixedWidth& fixed : font.fixedWidths) {
    if (ch >= fixed.first && ch <= fixed.last) return fixed.width;
  }
  return std::clamp(advance, font.minWidth, font.maxWidth);
}

std::string RenderGlyph(FT_Face face, unsigned char ch, Rendered& out) {
  if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) return "cannot render character " + std::to_string(ch);
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.rows != 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return "not a grey bitmap: " + std::to_string(ch);
  // The advance is in 1/64 pixels; adding 32 rounds to the nearest pixel, so 1184 (18.5) gives 19.
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.rows);
  const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
  // The next load reuses the slot, so the pixels are copied out, row by row because the pitch can
  // exceed the width.
  for (int r = 0; r < out.rows; ++r) {
    std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(r) * pitch, out.width,
                out.pixels.begin() + static_cast<std::ptrdiff_t>(r) * out.width);
  }
  return {};
}

// Left column of the glyph image in its cell: centred on the cell where the cell width differs from
// the advance, moved inside the cell where it would stick out, centred when it is wider than the cell.
int ImageColumn(const Rendered& g, int cellWidth) {
  const int x = g.left + (cellWidth - g.advance) / 2;
  // Tested before the clamp, whose upper limit would be negative here. An image 15 wide in a cell
  // of 13 starts at -1 and loses one column on each side.
  if (g.width > cellWidth) return (cellWidth - g.width) / 2;
  return std::clamp(x, 0, cellWidth - g.width);
}

GlyphCell PlaceGlyph(const Rendered& g, int cellWidth, int cellHeight, int baseline) {
  GlyphCell cell{cellWidth, cellHeight, std::vector<std::uint8_t>(static_cast<std::size_t>(cellWidth) * cellHeight)};
  const int x0 = ImageColumn(g, cellWidth);
  const int y0 = baseline - g.top;
  for (int r = 0; r < g.rows; ++r) {
    const int y = y0 + r;
    if (y < 0 || y >= cellHeight) continue;
    for (int c = 0; c < g.width; ++c) {
      const int x = x0 + c;
      if (x < 0 || x >= cellWidth) continue;
      cell.coverage[static_cast<std::size_t>(y) * cellWidth + x] = g.pixels[static_cast<std::size_t>(r) * g.width + c];
    }
  }
  return cell;
}

}  // namespace

// Index 94 gives 0x7E and index 95 gives 0x41 + 95 = 0xA0, which steps over the control characters
// between them.
unsigned char GlyphCharacter(int index) {
  return static_cast<unsigned char>(index < 95 ? 0x20 + index : 0x41 + index);
}

RasterResult RasterFont(const FontChoice& font, const std::filesystem::path& faceFile) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return {{}, "cannot start FreeType"};
  LibraryPtr library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), faceFile.c_str(), 0, &rawFace) != 0) return {{}, "cannot open " + faceFile.string()};
  // Declared after the library so that it is destroyed first: closing the library also discards
  // its faces.
  FacePtr face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(font.pixelSize)) != 0) {
    return {{}, "cannot set pixel size in " + faceFile.string()};
  }
  std::vector<Rendered> rendered(kGlyphCount);
  int baseline = 0;
  for (int i = 0; i < kGlyphCount; ++i) {
    if (std::string error = RenderGlyph(face.get(), GlyphCharacter(i), rendered[i]); !error.empty()) {
      return {{}, error + " in " + faceFile.string()};
    }
    if (rendered[i].rows > 0) baseline = std::max(baseline, rendered[i].top);
  }
  // Keeps the baseline on a row of the cell: with 22 rows it is at most 21, and a glyph rising
  // higher loses its top rows in PlaceGlyph.
  baseline = std::min(baseline, font.cellHeight - 1);
  RasterResult result;
  for (int i = 0; i < kGlyphCount; ++i) {
    const int width = CellWidth(font, GlyphCharacter(i), rendered[i].advance);
    result.glyphs.push_back(PlaceGlyph(rendered[i], width, font.cellHeight, baseline));
  }
  return result;
}

}  // namespace fontgen
