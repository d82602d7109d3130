#pragma once
// The update archive as a file for a static web server: written beside its final name, flushed to
// the disk and renamed over it, so a reader gets the previous archive or the new one, never a part.

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace channelservice {

struct ArchiveFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where the archive lies below a web server's root folder, as the receivers ask for it.
inline constexpr const char* kArchiveRelativePath = "channels/channels.tar.gz";

// Replaces `target` with `bytes` (readable by all, as a web server's workers must read it); makes
// the folder if needed. Throws ArchiveFileError.
void replace_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace channelservice
