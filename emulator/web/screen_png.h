#ifndef RCVEMU_WEB_SCREEN_PNG_H
#define RCVEMU_WEB_SCREEN_PNG_H

// The composed TV screen as PNG bytes in memory, for the page's live picture.

#include <string>

namespace rcvemu::web {

// An RGB PNG of osd::compose(); empty when encoding fails.
std::string screen_png();

}  // namespace rcvemu::web

#endif
