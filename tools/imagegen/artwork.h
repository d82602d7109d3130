#ifndef IMAGEGEN_ARTWORK_H
#define IMAGEGEN_ARTWORK_H

// The nine images of the plug-in's windows, drawn from shapes, and the palette they share.

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace imagegen {

// The window's body colour (top and bottom of its gradient) and its translucency; 16-bit images
// are smoothed against kBackdrop, the body's colour where they sit.
constexpr uint32_t kBodyTop = 0x263244;
constexpr uint32_t kBodyBottom = 0x1B232F;
constexpr uint32_t kBodyAlpha = 0xE6;
constexpr uint32_t kBackdrop = 0xFF1F2834;

struct Artwork {
  std::string symbol;  // the image record's name in the plug-in
  bool wide;           // 32 bits a pixel (else 16)
  Canvas (*draw)();
};

const std::vector<Artwork>& all_artwork();

Canvas draw_info_background();
Canvas draw_select_button();
Canvas draw_play_key();
Canvas draw_next_key();
Canvas draw_exit_key();
Canvas draw_red_key();
Canvas draw_crypt_mark();
Canvas draw_up_arrow();
Canvas draw_down_arrow();

// A blank key cap of the key hints, w x h, in the hints' shared style.
Canvas key_cap(int width, int height);

// Draws text in Liberation Sans Bold centred on centreX with its baseline at baseline; throws
// std::runtime_error when the font cannot be loaded.
void draw_label(Canvas& canvas, const char* text, double centreX, int baseline, int pixelSize, uint32_t colour);

}  // namespace imagegen

#endif
