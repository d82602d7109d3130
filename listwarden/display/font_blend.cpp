#include "display/font.h"

byte AlphaLUT[256][3];

byte FM_AlphaBlend(byte coverage, byte fg, byte bg, float intensity) {
  if (coverage == 0) return bg;
  if (coverage == 255) return fg;
  dword v = ((dword)(255 - coverage) * bg + (dword)coverage * fg) >> 8;
  float scaled = (float)v * intensity;
  /* Checked as a float first, so that no out-of-range value is converted to an integer; a negative
     result read as unsigned is just as far out of range as one of 256 or more. */
  if (!(scaled < 256.0f) || scaled <= -1.0f) return 255;
  return (byte)(int)scaled;
}

dword FM_AlphaBlendRGB(byte coverage, dword fg, dword bg, float intensity) {
  dword r = FM_AlphaBlend(coverage, (byte)(fg >> 16), (byte)(bg >> 16), intensity);
  dword g = FM_AlphaBlend(coverage, (byte)(fg >> 8), (byte)(bg >> 8), intensity);
  dword b = FM_AlphaBlend(coverage, (byte)fg, (byte)bg, intensity);
  return (r << 16) | (g << 8) | b;
}

void FM_InitAlphaLUT(dword fg, dword bg, float intensity) {
  for (int m = 0; m < 255; m++) {
    AlphaLUT[m][0] = FM_AlphaBlend((byte)m, (byte)(fg >> 16), (byte)(bg >> 16), intensity);
    AlphaLUT[m][1] = FM_AlphaBlend((byte)m, (byte)(fg >> 8), (byte)(bg >> 8), intensity);
    AlphaLUT[m][2] = FM_AlphaBlend((byte)m, (byte)fg, (byte)bg, intensity);
  }
}
