/*
 * Blends foreground over background by coverage, one colour byte at a time; the RGB and table
 * functions split colours into red, green and blue and leave the arithmetic to AlphaBlend.
 */
#include "support/literal_blend.h"

namespace listwarden::literal {

byte AlphaBlend(byte coverage, byte fg, byte bg, float intensity) {
  if (coverage == 0) return bg;
  if (coverage == 255) return fg;
  // The shift divides by 256, not 255, so 255 blended over 255 gives 254; only coverage 0 and 255
  // return a colour unchanged.
  const dword v = ((dword)(255 - coverage) * bg + (dword)coverage * fg) >> 8;
  const float scaled = (float)v * intensity;
  // The negated test also catches NaN, keeping the cast below in range. Values between -1 and 0
  // truncate to 0.
  if (!(scaled < 256.0f) || scaled <= -1.0f) return 255;
  return (byte)(int)scaled;
}

dword AlphaBlendRGB(byte coverage, dword fg, dword bg, float intensity) {
  const dword r = AlphaBlend(coverage, (byte)(fg >> 16), (byte)(bg >> 16), intensity);
  const dword g = AlphaBlend(coverage, (byte)(fg >> 8), (byte)(bg >> 8), intensity);
  const dword b = AlphaBlend(coverage, (byte)fg, (byte)bg, intensity);
  return (r << 16) | (g << 8) | b;
}

void InitAlphaLUT(byte table[256][3], dword fg, dword bg, float intensity) {
  for (int m = 0; m < 255; m++) {
    table[m][0] = AlphaBlend((byte)m, (byte)(fg >> 16), (byte)(bg >> 16), intensity);
    table[m][1] = AlphaBlend((byte)m, (byte)(fg >> 8), (byte)(bg >> 8), intensity);
    table[m][2] = AlphaBlend((byte)m, (byte)fg, (byte)bg, intensity);
  }
}

}  // namespace listwarden::literal
