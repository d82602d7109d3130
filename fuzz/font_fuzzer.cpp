// The font renderer on arbitrary text and fields: FM_PutString and FM_PutStringAA into an emulated
// OSD region of arbitrary size, with arbitrary x, y, maxX, colours, truncation, alignment and font.
// Input: 18 bytes of fields, then the text.

#include <string>
#include <string_view>
#include <vector>

#include "display/font.h"
#include "support/fuzz_receiver.h"

namespace {

// A built-in font in the compressed bitmap form (a 0 or 255 followed by its run length, runs
// carrying over rows but not over glyphs), so that the run-length reader meets every glyph too:
// the built-in fonts themselves are all plain.
class CompressedFont {
 public:
  explicit CompressedFont(const FontData& plain) : font_(plain) {
    for (int i = 0; i < FONT_GLYPHS; ++i) {
      const dword n = plain.glyph[i][FONT_GLYPH_WIDTH] * plain.glyph[i][FONT_GLYPH_HEIGHT];
      const byte* next = plain.bitmap + (i == 0 ? 0 : plain.glyph[i][FONT_GLYPH_OFFSET]);
      font_.glyph[i][FONT_GLYPH_OFFSET] = static_cast<dword>(bitmap_.size());
      for (dword k = 0; k < n;) {
        const byte m = next[k];
        dword run = 1;
        if (m == 0 || m == 255)
          while (k + run < n && run < 255 && next[k + run] == m) ++run;
        bitmap_.push_back(m);
        if (m == 0 || m == 255) bitmap_.push_back(static_cast<byte>(run));
        k += run;
      }
    }
    font_.glyph[0][FONT_GLYPH_OFFSET] = 1;  // the compressed form's mark; glyph 0 starts at 0
    bitmap_.push_back(0);
    font_.bitmap = bitmap_.data();
  }
  const FontData* get() const { return &font_; }

 private:
  std::vector<byte> bitmap_;
  FontData font_;
};

const FontData* font_of(uint32_t choice) {
  static const CompressedFont compressed[] = {CompressedFont(Arial_14_FontData), CompressedFont(Arial_10B_FontData),
                                              CompressedFont(Arial_17B_FontData)};
  switch (choice % 6) {
    case 0: return &Arial_14_FontData;
    case 1: return &Arial_10B_FontData;
    case 2: return &Arial_17B_FontData;
    default: return compressed[choice % 6 - 3].get();
  }
}

struct Fields {
  dword w, h, x, y, maxX, fg, bg;
  byte truncation, alignment, font, intensity;
};

Fields take_fields(std::string_view& input) {
  Fields f{};
  f.w = 1 + fuzz::take_number(input, 2) % 720;
  f.h = 1 + fuzz::take_number(input, 2) % 576;
  f.x = fuzz::take_number(input, 2);
  f.y = fuzz::take_number(input, 2);
  f.maxX = fuzz::take_number(input, 2);
  f.fg = fuzz::take_number(input, 4);
  f.bg = fuzz::take_number(input, 4);
  const uint32_t modes = fuzz::take_number(input, 2);
  f.truncation = static_cast<byte>(modes & 7);
  f.alignment = static_cast<byte>((modes >> 3) & 3);
  f.font = static_cast<byte>((modes >> 5) & 7);
  f.intensity = static_cast<byte>(modes >> 8);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz::receiver();
  const Fields f = take_fields(input);
  const std::string text(input.substr(0, 1000));
  const FontData* font = font_of(f.font);
  FM_GetStringWidth(text.c_str(), font);
  FM_GetStringHeight(text.c_str(), font);
  const word region = RCV_Osd_Create(0, 0, f.w, f.h, 0, 0);
  if (region == 0) return 0;
  FM_PutString(region, f.x, f.y, f.maxX, text.c_str(), f.fg, f.bg, font, f.truncation, f.alignment);
  FM_PutStringAA(region, f.x, f.y, f.maxX, text.c_str(), f.fg, f.bg & 0x00FFFFFFu, font, f.truncation, f.alignment,
                 f.intensity / 100.0f);
  RCV_Osd_Delete(region);
  return 0;
}
