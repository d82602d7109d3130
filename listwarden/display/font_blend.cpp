#include <string.h>

#include "display/font.h"

byte AlphaLUT[256][3];

/* The blend before the intensity: 0..255. */
static inline dword BlendUnscaled(byte coverage, byte fg, byte bg) {
  return ((dword)(255 - coverage) * bg + (dword)coverage * fg) >> 8;
}

/* Intensity 1.0 leaves every unscaled blend (a whole number of 0..255, exact as a float) as it is,
   so the blend needs no float operation at all; a receiver without a floating-point unit would
   emulate three per blended pixel. Compared bit for bit: 1.0 has a single representation. */
int FM_IsUnitIntensity(float intensity) {
  uint32_t bits;
  memcpy(&bits, &intensity, sizeof bits);
  return bits == 0x3F800000u;
}

static inline byte BlendUnit(byte coverage, byte fg, byte bg) {
  if (coverage == 0) return bg;
  if (coverage == 255) return fg;
  return (byte)BlendUnscaled(coverage, fg, bg);
}

byte FM_AlphaBlend(byte coverage, byte fg, byte bg, float intensity) {
  if (FM_IsUnitIntensity(intensity)) return BlendUnit(coverage, fg, bg);
  if (coverage == 0) return bg;
  if (coverage == 255) return fg;
  float scaled = (float)BlendUnscaled(coverage, fg, bg) * intensity;
  /* Checked as a float first, so that no out-of-range value is converted to an integer; a negative
     result read as unsigned is just as far out of range as one of 256 or more. */
  if (!(scaled < 256.0f) || scaled <= -1.0f) return 255;
  return (byte)(int)scaled;
}

dword FM_AlphaBlendRGB(byte coverage, dword fg, dword bg, float intensity) {
  if (FM_IsUnitIntensity(intensity)) return FM_AlphaBlendRGBUnit(coverage, fg, bg);
  dword r = FM_AlphaBlend(coverage, (byte)(fg >> 16), (byte)(bg >> 16), intensity);
  dword g = FM_AlphaBlend(coverage, (byte)(fg >> 8), (byte)(bg >> 8), intensity);
  dword b = FM_AlphaBlend(coverage, (byte)fg, (byte)bg, intensity);
  return (r << 16) | (g << 8) | b;
}

void FM_InitAlphaLUT(dword fg, dword bg, float intensity) {
  const int unit = FM_IsUnitIntensity(intensity);
  for (int m = 0; m < 255; m++) {
    if (unit) {
      AlphaLUT[m][0] = BlendUnit((byte)m, (byte)(fg >> 16), (byte)(bg >> 16));
      AlphaLUT[m][1] = BlendUnit((byte)m, (byte)(fg >> 8), (byte)(bg >> 8));
      AlphaLUT[m][2] = BlendUnit((byte)m, (byte)fg, (byte)bg);
      continue;
    }
    AlphaLUT[m][0] = FM_AlphaBlend((byte)m, (byte)(fg >> 16), (byte)(bg >> 16), intensity);
    AlphaLUT[m][1] = FM_AlphaBlend((byte)m, (byte)(fg >> 8), (byte)(bg >> 8), intensity);
    AlphaLUT[m][2] = FM_AlphaBlend((byte)m, (byte)fg, (byte)bg, intensity);
  }
}
