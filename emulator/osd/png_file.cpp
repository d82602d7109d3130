// PNG writing and reading with libpng. libpng reports errors by longjmp, so the functions that call
// it hold only plain pointers and hand their message back through a fixed buffer.

#include "osd/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace rcvemu::osd {

namespace {

// A plain array has no destructor for longjmp to skip, and the text outlives the libpng
// structures.
struct ErrorText {
  char text[256] = {};
};

// libpng requires that an error handler does not return. The message is copied first, cut to 255
// characters if longer, and then the jump lands at the setjmp in encode or decode.
void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// PNG stores red, green, blue, then alpha: 0x80112233 becomes 11 22 33 80, or 11 22 33 without
// alpha.
std::vector<uint8_t> to_bytes(const std::vector<uint32_t>& argb, bool keepAlpha) {
  std::vector<uint8_t> bytes;
  bytes.reserve(argb.size() * (keepAlpha ? 4 : 3));
  for (uint32_t pixel : argb) {
    bytes.push_back(static_cast<uint8_t>(pixel >> 16));
    bytes.push_back(static_cast<uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<uint8_t>(pixel));
    if (keepAlpha) bytes.push_back(static_cast<uint8_t>(pixel >> 24));
  }
  return bytes;
}

// Returns false with the reason in error. The file stays open, as the caller owns it.
bool encode(std::FILE* file, int width, int height, const uint8_t* bytes, int channels, ErrorText& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // info is null if either creation failed, so one branch covers both; the destroy call accepts a
  // null png.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(error.text, sizeof error.text, "out of memory");
    return false;
  }
  // setjmp gives 0 at first; an error in any later libpng call returns here with 1. It must come
  // before those calls, and png and info must not change after it, or their values would be
  // unreliable after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row)
    png_write_row(png, bytes + static_cast<std::size_t>(row) * width * channels);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool decode(std::FILE* file, png_uint_32& width, png_uint_32& height, std::vector<uint8_t>& rgba, ErrorText& error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(error.text, sizeof error.text, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // These conversions bring palette, grey, low-depth and 16-bit images to 8-bit RGBA, with alpha
  // 0xFF where the file has none. They must be requested after png_read_info and before
  // png_read_update_info, which makes the row size reflect them.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  // The row size confirms that four bytes a pixel really result before rows are read into rgba.
  // The side limit keeps the buffer to 8192 x 8192 x 4 = 268435456 bytes.
  if (width == 0 || height == 0 || width > 8192 || height > 8192 || png_get_rowbytes(png, info) != width * 4) {
    std::snprintf(error.text, sizeof error.text, "unsupported image size or layout");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // The vector belongs to the caller, so a jump out of the row reads does not skip its destructor.
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (png_uint_32 row = 0; row < height; ++row) png_read_row(png, rgba.data() + static_cast<std::size_t>(row) * width * 4, nullptr);
  // Reads on to the end of the PNG, so an error libpng raises after the last row still fails the
  // call.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool write_png_file(const std::filesystem::path& file, int width, int height, const std::vector<uint32_t>& argb,
                    bool keepAlpha, std::string& error) {
  // Checked before opening, because mode "wb" would already have emptied an existing file.
  if (width <= 0 || height <= 0 || argb.size() != static_cast<std::size_t>(width) * height) {
    error = "cannot write " + file.string() + ": pixel count does not match the size";
    return false;
  }
  File out(std::fopen(file.c_str(), "wb"));
  if (!out) {
    error = "cannot create " + file.string();
    return false;
  }
  const std::vector<uint8_t> bytes = to_bytes(argb, keepAlpha);
  ErrorText text;
  // stdio may still hold buffered bytes, so the flush brings out a write failure, such as a full
  // disk, while it can be reported. libpng has left no text in that case, hence the fallback
  // message.
  if (!encode(out.get(), width, height, bytes.data(), keepAlpha ? 4 : 3, text) || std::fflush(out.get()) != 0) {
    error = "cannot write " + file.string() + ": " + (text.text[0] != 0 ? text.text : "write error");
    return false;
  }
  return true;
}

bool read_png_file(const std::filesystem::path& file, int& width, int& height, std::vector<uint32_t>& argb,
                   std::string& error) {
  File in(std::fopen(file.c_str(), "rb"));
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  png_uint_32 w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ErrorText text;
  // width, height and argb are assigned only after decoding succeeds, so on failure they keep the
  // caller's values.
  if (!decode(in.get(), w, h, rgba, text)) {
    error = "cannot read " + file.string() + ": " + text.text;
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  argb.resize(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const uint8_t* p = &rgba[i * 4];
    // Reverses to_bytes with alpha kept: the bytes 11 22 33 80 become 0x80112233.
    argb[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  return true;
}

}  // namespace rcvemu::osd
