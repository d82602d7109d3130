#ifndef LISTWARDEN_TESTS_DISPLAY_TEST_FONTS_H
#define LISTWARDEN_TESTS_DISPLAY_TEST_FONTS_H

// Small synthetic fonts whose glyphs a test can name pixel by pixel.

#include <cstring>
#include <map>
#include <vector>

#include "display/font.h"

struct TestGlyph {
  dword width;
  dword height;
  std::vector<byte> bytes;  // plain coverage, or runs when the font is compressed
};

class TestFont {
 public:
  // Glyphs not given are defaultWidth wide, with no coverage, height rows high.
  TestFont(dword defaultWidth, dword height, const std::map<byte, TestGlyph>& glyphs, bool compressed = false) {
    std::memset(&font_, 0, sizeof font_);
    for (int i = 0; i < FONT_GLYPHS; ++i) {
      const byte ch = static_cast<byte>(i < 95 ? 0x20 + i : 0x41 + i);
      auto it = glyphs.find(ch);
      const TestGlyph glyph = it != glyphs.end() ? it->second : Blank(defaultWidth, height, compressed);
      font_.glyph[i][FONT_GLYPH_WIDTH] = glyph.width;
      font_.glyph[i][FONT_GLYPH_HEIGHT] = glyph.height;
      font_.glyph[i][FONT_GLYPH_OFFSET] = static_cast<dword>(bitmap_.size());
      bitmap_.insert(bitmap_.end(), glyph.bytes.begin(), glyph.bytes.end());
    }
    font_.glyph[0][FONT_GLYPH_OFFSET] = compressed ? 1 : 0;
    bitmap_.push_back(0);  // so that an empty font still has a bitmap
    font_.bitmap = bitmap_.data();
  }
  const FontData* get() const { return &font_; }

 private:
  static TestGlyph Blank(dword width, dword height, bool compressed) {
    if (!compressed) return {width, height, std::vector<byte>(width * height, 0)};
    std::vector<byte> runs;
    for (dword n = width * height; n > 0; n -= n > 255 ? 255 : n) runs.insert(runs.end(), {0, byte(n > 255 ? 255 : n)});
    return {width, height, runs};
  }
  std::vector<byte> bitmap_;
  FontData font_;
};

#endif
