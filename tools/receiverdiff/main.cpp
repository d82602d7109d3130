// receiverdiff [--json] BEFORE.json AFTER.json: prints what changed between two receiver images,
// as text or as the counts in JSON. Both images go through the emulated firmware's own loader, so
// an image the receiver would refuse (a list of the wrong kind, an unknown family, a missing
// model) is refused here too, with the file and the field named, and the diff compares the
// canonical forms the firmware gives back.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "firmware/firmware.h"
#include "program_info.h"
#include "receiver_diff.h"

namespace {

constexpr const char* kUsage =
    "usage: receiverdiff [--json] BEFORE.json AFTER.json\n"
    "  prints what changed between two receiver images; with --json the counts of it\n"
    "       receiverdiff --help | --version\n";

int usage_error(const std::string& what) {
  std::cerr << "receiverdiff: " << what << "\n" << kUsage;
  return 2;
}

// The image as the firmware reads it back: checked by its loader, in canonical form.
bool read_image(const std::string& file, nlohmann::json& image) {
  std::string error;
  if (!rcvemu::firmware::load_image(file, error)) return std::cerr << "receiverdiff: " << error << "\n", false;
  image = rcvemu::firmware::dump_image();
  rcvemu::firmware::reset();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = listwarden_tools::answer_help_or_version(argc, argv, "receiverdiff", kUsage)) return *status;
  bool json = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--json") json = true;
    else if (word.starts_with("-") && word != "-") return usage_error("unknown option " + word);
    else files.push_back(word);
  }
  if (files.size() != 2) return usage_error("two receiver images are needed, " + std::to_string(files.size()) + " given");
  nlohmann::json before, after;
  if (!read_image(files[0], before) || !read_image(files[1], after)) return 2;
  try {
    if (json)
      std::cout << receiverdiff::diff_counts(before, after).dump(2) << "\n";
    else
      std::cout << receiverdiff::diff_images(before, after);
  } catch (const std::exception& e) {
    std::cerr << "receiverdiff: a field of the wrong kind: " << e.what() << "\n";
    return 2;
  }
  std::cout.flush();
  if (!std::cout) return std::cerr << "receiverdiff: cannot write the diff to standard output\n", 1;
  return 0;
}
