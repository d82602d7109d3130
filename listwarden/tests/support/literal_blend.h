#ifndef LISTWARDEN_TESTS_SUPPORT_LITERAL_BLEND_H
#define LISTWARDEN_TESTS_SUPPORT_LITERAL_BLEND_H

// The font blend in its plain form: every blended byte goes through a float multiplication by the
// intensity, whatever it is. The plug-in blends in integers when the intensity is 1.0; tests hold
// that against this form, and benchmarks measure both.

#include "platform/rcv_api.h"

namespace listwarden::literal {

byte AlphaBlend(byte coverage, byte fg, byte bg, float intensity);
dword AlphaBlendRGB(byte coverage, dword fg, dword bg, float intensity);
// Entries 0..254 of table, as FM_InitAlphaLUT fills AlphaLUT.
void InitAlphaLUT(byte table[256][3], dword fg, dword bg, float intensity);

}  // namespace listwarden::literal

#endif
