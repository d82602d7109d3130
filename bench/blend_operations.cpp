#include "blend_operations.h"

#include "display/font.h"
#include "support/literal_blend.h"

namespace listwarden::bench {
namespace {

// Colours of the screens: light text over the window's dark blue, and its shadow.
constexpr dword kForeground = 0xFFF0F0E0u;
constexpr dword kBackground = 0xFF10205Au;

byte plainTable[256][3];
volatile dword sink;

// Pixel i: every coverage value 1..254 in turn, over a background that changes every pixel.
inline byte coverage_of(int i) { return static_cast<byte>(1 + i % 254); }
inline dword background_of(int i) { return kBackground + static_cast<dword>(i % 61) * 0x010203u; }

}  // namespace

void blend_table() { FM_InitAlphaLUT(kForeground, kBackground, 1.0f); }

void blend_table_plain() { listwarden::literal::InitAlphaLUT(plainTable, kForeground, kBackground, 1.0f); }

void blend_pixels() {
  dword all = 0;
  for (int i = 0; i < kBlendedPixels; ++i) all ^= FM_AlphaBlendRGB(coverage_of(i), kForeground, background_of(i), 1.0f);
  sink = all;
}

void blend_pixels_plain() {
  dword all = 0;
  for (int i = 0; i < kBlendedPixels; ++i)
    all ^= listwarden::literal::AlphaBlendRGB(coverage_of(i), kForeground, background_of(i), 1.0f);
  sink = all;
}

}  // namespace listwarden::bench
