#ifndef IMAGEGEN_EMIT_SOURCE_H
#define IMAGEGEN_EMIT_SOURCE_H

// The plug-in's image source file: each image's compressed data as a static byte array and its
// image record, C-style, with no code that runs at start.

#include <string>

namespace imagegen {

// The complete text of listwarden/display/generated/images_data.cpp.
std::string images_source();

}  // namespace imagegen

#endif
