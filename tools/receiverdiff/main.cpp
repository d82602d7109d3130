// receiverdiff BEFORE.json AFTER.json: prints what changed between two receiver images.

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
  if (argc != 3) {
    std::cerr << "usage: receiverdiff BEFORE.json AFTER.json\n";
    return 2;
  }
  nlohmann::json before, after;
  if (!read_image(argv[1], before) || !read_image(argv[2], after)) return 2;
  try {
    std::cout << receiverdiff::diff_images(before, after);
  } catch (const nlohmann::json::exception& e) {
    std::cerr << "receiverdiff: a field of the wrong kind: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
