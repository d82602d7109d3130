/*
 * Gives tests a folder of their own on the host and helpers to write and read files byte for byte.
 */
#ifndef RCVEMU_TESTS_SCRATCH_DISK_H
#define RCVEMU_TESTS_SCRATCH_DISK_H

// A fresh host folder for one test, removed afterwards.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace rcvemu::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rcvemu-test-XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure the path stays empty.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    // With an error code the removal reports failure without throwing from the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  // A copy would remove the same folder twice.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A missing file reads as empty text.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace rcvemu::testing

#endif
