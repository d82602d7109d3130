#ifndef LISTWARDEN_BENCH_BLEND_OPERATIONS_H
#define LISTWARDEN_BENCH_BLEND_OPERATIONS_H

// The font blend at intensity 1.0, in the plug-in's form and in the plain float form: the table an
// opaque background fills once per line, and the pixels a text blended into the screen blends
// one by one. These take no float, so the rest of the benchmark calls them in any float convention.

namespace listwarden::bench {

enum { kBlendedPixels = 10000 };

void blend_table();
void blend_table_plain();
void blend_pixels();
void blend_pixels_plain();

}  // namespace listwarden::bench

#endif
