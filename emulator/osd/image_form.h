#ifndef RCVEMU_OSD_IMAGE_FORM_H
#define RCVEMU_OSD_IMAGE_FORM_H

// The platform's compressed image form, as RCV_Osd_PutGd reads it from an image record's data:
//   bytes 0..3  'G' 'D' 'Z' '1'
//   bytes 4..7  n, the length of the zlib stream that follows (little-endian)
//   bytes 8..   a zlib stream (RFC 1950) of the unpacked pixels: rows from the top, pixels from the
//               left, each little-endian; 16 bits a pixel as ARGB1555 (bit 15 set = opaque,
//               clear = transparent), 32 bits a pixel as ARGB8888.
// The record's unpacked size is width x height x bytes a pixel.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rcv_api.h"

namespace rcvemu::osd {

enum ImagePixelFormat : uint8_t { kPixels16 = 0, kPixels32 = 1 };

constexpr std::size_t kImageDataHeaderSize = 8;
constexpr int kMaxImageSide = 4096;

uint16_t to_argb1555(uint32_t argb);
uint32_t from_argb1555(uint16_t pixel);

// The data of an image record for width x height ARGB pixels (16-bit: alpha below 128 becomes
// transparent). Deterministic for a given zlib.
std::vector<uint8_t> encode_image_data(const std::vector<uint32_t>& argb, ImagePixelFormat format);

struct DecodedImage {
  int width = 0;
  int height = 0;
  ImagePixelFormat format = kPixels32;
  std::vector<uint32_t> pixels;  // ARGB; 16-bit pixels come out with alpha 0x00 or 0xFF
};

// Checks the record (magic, format, sizes, the data's header and its zlib stream) and unpacks it;
// nullopt with a message when anything does not match.
std::optional<DecodedImage> decode_image(const RcvImage* image, std::string& error);

}  // namespace rcvemu::osd

#endif
