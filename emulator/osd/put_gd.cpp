// RCV_Osd_PutGd: draws an image record into a region, clipped to it.

#include <cstdio>
#include <string>

#include "osd/image_form.h"
#include "osd/osd_state.h"

namespace {

using rcvemu::osd::DecodedImage;
using rcvemu::osd::detail::Region;

// 32-bit pixels replace the region's pixels as they are (so a background image repaints a window);
// 16-bit pixels replace them where opaque and leave them alone where transparent.
void blit(Region& region, int x, int y, const DecodedImage& image) {
  const rcvemu::osd::Rect inside = rcvemu::osd::detail::clip_to_region(region, x, y, image.width, image.height);
  const bool keyed = image.format == rcvemu::osd::kPixels16;
  for (int row = inside.y; row < inside.y + inside.h; ++row) {
    for (int col = inside.x; col < inside.x + inside.w; ++col) {
      const uint32_t pixel = image.pixels[static_cast<std::size_t>(row - y) * image.width + (col - x)];
      if (!keyed || (pixel >> 24) != 0) region.at(col, row) = pixel;
    }
  }
}

// The last argument (sprite) changes nothing here. Gives 1 when drawn, 0 when refused.
int emu_put_gd(word number, int x, int y, const RcvImage* image, int /*sprite*/) {
  Region* region = rcvemu::osd::detail::find_region(number, "RCV_Osd_PutGd");
  if (region == nullptr) return 0;
  std::string error;
  const auto decoded = rcvemu::osd::decode_image(image, error);
  if (!decoded) {
    char line[160];
    std::snprintf(line, sizeof line, "rcvemu: RCV_Osd_PutGd: image refused: %s\n", error.c_str());
    rcvemu::osd::detail::report(line);
    return 0;
  }
  blit(*region, x, y, *decoded);
  return 1;
}

}  // namespace

extern "C" {
int (*RCV_Osd_PutGd)(word region, int x, int y, const RcvImage* image, int sprite) = &emu_put_gd;
}
