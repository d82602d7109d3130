// Encoding and decoding of the platform's compressed image form (see image_form.h).

#include "osd/image_form.h"

#include <zlib.h>

#include "hostlib/little_endian.h"

namespace rcvemu::osd {

namespace {

constexpr uint8_t kDataMagic[4] = {'G', 'D', 'Z', '1'};

uint32_t bytes_per_pixel(ImagePixelFormat format) { return format == kPixels16 ? 2 : 4; }

// Copies the top three bits into the low ones so the full range is reached: 31 becomes 255, 16
// becomes 132 and 0 stays 0.
uint32_t expand5(uint32_t value) { return (value << 3) | (value >> 2); }

// Rounds to the nearest of 32 levels, so a value from expand5 returns to where it began: 132 gives
// 4219 / 255 = 16.
uint32_t reduce5(uint32_t value) { return (value * 31 + 127) / 255; }

std::vector<uint8_t> pack(const std::vector<uint32_t>& argb, ImagePixelFormat format) {
  std::vector<uint8_t> bytes;
  bytes.reserve(argb.size() * bytes_per_pixel(format));
  for (uint32_t pixel : argb) {
    const uint32_t value = format == kPixels16 ? to_argb1555(pixel) : pixel;
    // Shifting out the low byte first gives little-endian data whatever the host's byte order.
    for (uint32_t i = 0; i < bytes_per_pixel(format); ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  return bytes;
}

// Returns nullopt when the record passes, otherwise the message. The order matters: the format is
// checked before it selects a pixel size, and data is checked for null before its header is read.
std::optional<std::string> check_record(const RcvImage& image) {
  if (image.magic0 != 1 || image.magic1 != 0 || image.magic3 != 2) return "bad record magic";
  if (image.pixelFormat != kPixels16 && image.pixelFormat != kPixels32) return "unknown pixel format";
  // Width is in the low 16 bits and height in the high 16: 0x024002D0 is 720 x 576.
  const uint32_t width = image.dimensions & 0xFFFF, height = image.dimensions >> 16;
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return "bad image size";
  const uint64_t size = uint64_t{width} * height * bytes_per_pixel(static_cast<ImagePixelFormat>(image.pixelFormat));
  // This also bounds the buffer that decode_image allocates: at most 4096 x 4096 x 4 = 67108864
  // bytes.
  if (image.unpackedSize != size) return "unpacked size does not match width x height";
  if (image.data == nullptr) return "no pixel data";
  for (int i = 0; i < 4; ++i)
    if (image.data[i] != kDataMagic[i]) return "bad data magic";
  const uint32_t packed = hostlib::read_le(image.data + 4, 4);
  // compressBound is the longest result zlib's own compressor can give for that many bytes, so a
  // larger length is refused before inflating starts.
  if (packed == 0 || packed > compressBound(image.unpackedSize)) return "bad compressed length";
  return std::nullopt;
}

std::optional<std::string> inflate_exactly(const uint8_t* in, uint32_t inSize, std::vector<uint8_t>& out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return "zlib initialisation failed";
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = inSize;
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // out already has the exact expected size, so Z_FINISH can ask for the whole stream in one call.
  const int result = inflate(&stream, Z_FINISH);
  const bool outputFull = stream.avail_out == 0, inputUsed = stream.avail_in == 0;
  inflateEnd(&stream);
  // Reaching the end of the stream is not enough: output must be full and input used up.
  // Z_BUF_ERROR with full output means more pixels were coming; with room left it means the input
  // ran out, which falls through to the damaged case.
  if (result == Z_STREAM_END && !outputFull) return "pixel data shorter than the unpacked size";
  if (result == Z_STREAM_END && !inputUsed) return "bytes after the pixel data";
  if (result == Z_BUF_ERROR && outputFull) return "pixel data longer than the unpacked size";
  if (result != Z_STREAM_END) return "damaged pixel data";
  return std::nullopt;
}

}  // namespace

// Alpha is reduced to one bit, with 128 the lowest value that counts as opaque: 0x80FF0000 becomes
// 0xFC00.
uint16_t to_argb1555(uint32_t argb) {
  const uint32_t alpha = (argb >> 24) >= 128 ? 0x8000u : 0u;
  return static_cast<uint16_t>(alpha | (reduce5((argb >> 16) & 0xFF) << 10) | (reduce5((argb >> 8) & 0xFF) << 5) |
                               reduce5(argb & 0xFF));
}

// A transparent pixel keeps its colour bits: 0x7C00 becomes 0x00FF0000, not 0.
uint32_t from_argb1555(uint16_t pixel) {
  const uint32_t alpha = (pixel & 0x8000u) != 0 ? 0xFF000000u : 0u;
  return alpha | (expand5((pixel >> 10) & 0x1F) << 16) | (expand5((pixel >> 5) & 0x1F) << 8) | expand5(pixel & 0x1F);
}

std::vector<uint8_t> encode_image_data(const std::vector<uint32_t>& argb, ImagePixelFormat format) {
  const std::vector<uint8_t> raw = pack(argb, format);
  // packedSize goes into compress2 as the room available and comes back as the length used, so the
  // buffer starts at the worst case and is trimmed afterwards. An empty result means compression
  // failed.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> data(kImageDataHeaderSize + packedSize);
  if (compress2(data.data() + kImageDataHeaderSize, &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return {};
  data.resize(kImageDataHeaderSize + packedSize);
  for (int i = 0; i < 4; ++i) data[i] = kDataMagic[i];
  hostlib::write_le(data.data() + 4, 4, static_cast<uint32_t>(packedSize));
  return data;
}

// error is written only on failure. check_record has to pass first, because the code below takes
// the buffer size and the stream length from the record.
std::optional<DecodedImage> decode_image(const RcvImage* image, std::string& error) {
  if (image == nullptr) {
    error = "no image record";
    return std::nullopt;
  }
  if (auto problem = check_record(*image)) {
    error = *problem;
    return std::nullopt;
  }
  DecodedImage decoded;
  decoded.format = static_cast<ImagePixelFormat>(image->pixelFormat);
  decoded.width = static_cast<int>(image->dimensions & 0xFFFF);
  decoded.height = static_cast<int>(image->dimensions >> 16);
  std::vector<uint8_t> raw(image->unpackedSize);
  if (auto problem = inflate_exactly(image->data + kImageDataHeaderSize, hostlib::read_le(image->data + 4, 4), raw)) {
    error = *problem;
    return std::nullopt;
  }
  const uint32_t step = bytes_per_pixel(decoded.format);
  decoded.pixels.resize(raw.size() / step);
  for (std::size_t i = 0; i < decoded.pixels.size(); ++i) {
    const uint32_t value = hostlib::read_le(&raw[i * step], step);
    decoded.pixels[i] = decoded.format == kPixels16 ? from_argb1555(static_cast<uint16_t>(value)) : value;
  }
  return decoded;
}

}  // namespace rcvemu::osd
