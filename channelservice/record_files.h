#pragma once
// Update records on disk: a 400-byte .dat file, or its readable form in a .json file.

#include <filesystem>
#include <vector>

#include "record_layout.h"

namespace channelservice {

// Reads a .dat (exactly 400 bytes) or .json file; throws RecordFormatError naming the file.
RecordBytes read_record_file(const std::filesystem::path& path);

// Writes the 400 bytes, through a temporary file renamed into place.
void write_record_file(const std::filesystem::path& path, const RecordBytes& record);

// The .dat and .json files of a folder, in the order of the number their names start with (then by
// name), which is the order they are added in.
std::vector<std::filesystem::path> record_files_in(const std::filesystem::path& folder);

}  // namespace channelservice
