#pragma once

// The C++ source of one font for the plug-in: its plain coverage bitmap and its font record.

#include <string>
#include <vector>

#include "font_list.h"
#include "glyph_raster.h"

namespace fontgen {

// File name of a font's source, e.g. font_arial_14.cpp for Arial_14.
std::string FontSourceName(const FontChoice& font);

std::string FontSource(const FontChoice& font, const std::vector<GlyphCell>& glyphs);

}  // namespace fontgen
