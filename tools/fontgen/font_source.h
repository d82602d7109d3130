#pragma once

// The C++ source of one font for the plug-in: its plain coverage bitmap and its font record.

#include <string>
#include <vector>

#include "font_specs.h"
#include "glyph_raster.h"

namespace fontgen {

// File name of a font's source, e.g. font_arial_14.cpp for Arial_14.
std::string FontSourceName(const FontSpec& spec);

std::string FontSource(const FontSpec& spec, const std::vector<GlyphCell>& glyphs);

}  // namespace fontgen
