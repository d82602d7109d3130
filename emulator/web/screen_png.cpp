/*
 * Packs the composed screen's 32-bit pixels into RGB triples and has libpng's simplified API
 * encode them into a string.
 */
#include "web/screen_png.h"

#include <png.h>

#include <vector>

#include "osd/osd.h"

namespace rcvemu::web {

std::string screen_png() {
  const std::vector<uint32_t> argb = osd::compose();
  std::vector<uint8_t> rgb;
  rgb.reserve(argb.size() * 3);
  for (uint32_t pixel : argb) {
    // The top byte is dropped: 0xFF102030 becomes 10 20 30, the order PNG_FORMAT_RGB expects.
    rgb.push_back(static_cast<uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<uint8_t>(pixel));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = osd::kScreenWidth;
  image.height = osd::kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  // libpng sets size to the bytes it wrote.
  bytes.resize(size);
  return bytes;
}

}  // namespace rcvemu::web
