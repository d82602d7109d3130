// receiverdiff [--json] BEFORE.json AFTER.json: prints what changed between two receiver images,
// as text or as the counts in JSON.

#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>

#include "receiver_diff.h"

namespace {

bool read_image(const char* file, nlohmann::json& image) {
  std::ifstream in(file);
  if (!in) return std::cerr << "receiverdiff: cannot read " << file << "\n", false;
  image = nlohmann::json::parse(in, nullptr, false);
  if (image.is_discarded() || !image.is_object()) return std::cerr << "receiverdiff: " << file << " is no receiver image\n", false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool json = argc == 4 && std::strcmp(argv[1], "--json") == 0;
  if (argc != 3 && !json) {
    std::cerr << "usage: receiverdiff [--json] BEFORE.json AFTER.json\n";
    return 2;
  }
  nlohmann::json before, after;
  if (!read_image(argv[argc - 2], before) || !read_image(argv[argc - 1], after)) return 2;
  try {
    if (json)
      std::cout << receiverdiff::diff_counts(before, after).dump(2) << "\n";
    else
      std::cout << receiverdiff::diff_images(before, after);
  } catch (const std::exception& e) {
    std::cerr << "receiverdiff: a field of the wrong kind: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
