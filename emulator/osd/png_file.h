#ifndef RCVEMU_OSD_PNG_FILE_H
#define RCVEMU_OSD_PNG_FILE_H

// PNG files of ARGB pixels (alpha in the top byte), for screenshots and image previews.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rcvemu::osd {

// Writes width x height pixels row by row; with keepAlpha an RGBA file, else RGB (alpha dropped).
// False with a message on failure.
bool write_png_file(const std::filesystem::path& file, int width, int height, const std::vector<uint32_t>& argb,
                    bool keepAlpha, std::string& error);

// Reads a PNG into ARGB pixels (any bit depth and colour type libpng can expand to 8-bit RGBA).
bool read_png_file(const std::filesystem::path& file, int& width, int& height, std::vector<uint32_t>& argb,
                   std::string& error);

}  // namespace rcvemu::osd

#endif
