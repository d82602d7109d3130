// TEMPORARY: empty image records until the real ones (display/images_data.cpp) land; remove then.
// Weak, so that they never clash with a real definition linked beside them.

#include "display/images.h"

#define DISPLAY_STUB_IMAGE(name) __attribute__((weak)) extern const RcvImage name = {0, 0, 0, 0, nullptr, 0, 0}
DISPLAY_STUB_IMAGE(_infoGd);
DISPLAY_STUB_IMAGE(_selectGd);
DISPLAY_STUB_IMAGE(_playGd);
DISPLAY_STUB_IMAGE(_nextGd);
DISPLAY_STUB_IMAGE(_exitGd);
DISPLAY_STUB_IMAGE(_redGd);
DISPLAY_STUB_IMAGE(_cryptGd);
DISPLAY_STUB_IMAGE(_upGd);
DISPLAY_STUB_IMAGE(_downGd);
