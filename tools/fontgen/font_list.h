#pragma once

// The three fonts the plug-in carries: which face, at which pixel size, in which cell, and the
// glyphs whose cell width is fixed so that texts measure the same as on the original receiver.

#include <span>
#include <string_view>

namespace fontgen {

struct FixedWidth {
  unsigned char first;
  unsigned char last;
  int width;
};

struct FontChoice {
  std::string_view symbol;     // Arial_14 gives Arial_14_FontData and Arial_14_Bitmap
  std::string_view faceFile;   // file name inside the font folder
  int pixelSize;               // FreeType pixel size
  int cellHeight;              // rows of every glyph
  int minWidth;                // every cell width is clamped into minWidth..maxWidth
  int maxWidth;
  std::span<const FixedWidth> fixedWidths;
};

std::span<const FontChoice> AllFonts();

}  // namespace fontgen
