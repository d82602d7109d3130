#ifndef RCVEMU_FIRMWARE_IMAGE_TEXT_H
#define RCVEMU_FIRMWARE_IMAGE_TEXT_H

// The text form of receiver images: indented JSON in which every object of plain values (a
// service, a transponder, a timer) stands on one line, so that a diff of two images shows one
// line per changed record.

#include <string>

#include <nlohmann/json.hpp>

namespace rcvemu::firmware {

std::string image_text(const nlohmann::json& image);

}  // namespace rcvemu::firmware

#endif
