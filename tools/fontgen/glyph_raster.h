#pragma once

// Renders the 191 glyphs of ISO 8859-1 of one font into fixed-height coverage cells.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "font_list.h"

namespace fontgen {

inline constexpr int kGlyphCount = 191;

struct GlyphCell {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width x height, row by row from the top
};

struct RasterResult {
  std::vector<GlyphCell> glyphs;  // kGlyphCount cells in glyph order when error is empty
  std::string error;
};

// The character a glyph index stands for: 0x20-0x7E, then 0xA0-0xFF.
unsigned char GlyphCharacter(int index);

RasterResult RasterFont(const FontChoice& font, const std::filesystem::path& faceFile);

}  // namespace fontgen
