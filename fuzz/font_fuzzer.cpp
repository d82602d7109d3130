// The font renderer on arbitrary text and fields: FM_PutString and FM_PutStringAA into an emulated
// OSD region of arbitrary size, with arbitrary x, y, maxX, colours, truncation, alignment and font.
// Input: 18 bytes of fields, then the text.

#include <string>
#include <string_view>

#include "display/font.h"
#include "support/fuzz_receiver.h"

namespace {

const FontData* font_of(uint32_t choice) {
  switch (choice % 3) {
    case 0: return &Arial_14_FontData;
    case 1: return &Arial_10B_FontData;
    default: return &Arial_17B_FontData;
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
  f.font = static_cast<byte>((modes >> 5) & 3);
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
