// The composed screen: a calm "TV picture" with the live regions over it in creation order.

#include "osd/osd_state.h"
#include "osd/pixel.h"
#include "osd/png_file.h"

namespace rcvemu::osd {

namespace {

// A quiet landscape: sky fading towards a hazy horizon, then a darker green-grey ground.
uint32_t tv_picture(int x, int y) {
  constexpr int kHorizon = kScreenHeight * 3 / 5;
  const uint32_t sky = mix(0xFF4A6E96u, 0xFFA9BED0u, static_cast<uint32_t>(y * 255 / kHorizon));
  if (y < kHorizon) return sky;
  const uint32_t depth = static_cast<uint32_t>((y - kHorizon) * 255 / (kScreenHeight - kHorizon));
  const uint32_t ground = mix(0xFF6F8468u, 0xFF34452Fu, depth);
  // A soft shading from left to right keeps the ground from looking like a flat band.
  return mix(ground, 0xFF2C3A28u, static_cast<uint32_t>(x * 60 / kScreenWidth));
}

void composite(std::vector<uint32_t>& screen, const detail::Region& region) {
  const Rect& r = region.rect;
  for (int row = 0; row < r.h; ++row) {
    uint32_t* out = &screen[static_cast<std::size_t>(r.y + row) * kScreenWidth + r.x];
    const uint32_t* in = &region.pixels[static_cast<std::size_t>(row) * r.w];
    for (int col = 0; col < r.w; ++col) out[col] = over(out[col], in[col]);
  }
}

}  // namespace

// The picture never changes, and every composition starts from it: it is drawn once.
std::vector<uint32_t> detail::picture_screen() {
  static const std::vector<uint32_t> picture = [] {
    std::vector<uint32_t> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) screen[static_cast<std::size_t>(y) * kScreenWidth + x] = tv_picture(x, y);
    return screen;
  }();
  return picture;
}

std::vector<uint32_t> compose() {
  std::vector<uint32_t> screen = detail::picture_screen();
  for (uint16_t number : live_regions()) composite(screen, detail::state().regions[number]);
  return screen;
}

uint32_t pixel_at(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return compose()[static_cast<std::size_t>(y) * kScreenWidth + x];
}

bool write_png(const std::filesystem::path& file, std::string& error) {
  return write_png_file(file, kScreenWidth, kScreenHeight, compose(), false, error);
}

}  // namespace rcvemu::osd
