// exporter: writes a receiver image in the formats of other receivers' software.
//   exporter --receiver IMAGE.json [--enigma2 FOLDER] [--vdr channels.conf]
// The image goes through the emulated firmware's loader first, so an image the receiver would
// refuse is refused here too (exit 1, naming the file and the field), and what is written is the
// list as the receiver holds it. A wrong command line exits 2.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "firmware/firmware.h"
#include "list_export.h"
#include "program_info.h"

namespace {

namespace fs = std::filesystem;

// Turns a command line into one image held in memory and writes that image in one or both foreign
// formats. The image file is loaded into the firmware, dumped as JSON and the firmware reset
// before anything is written, so the writers work on a copy of their own. Enigma2 output comes
// first, and a failure there ends the run before the VDR file is touched. The helpers print their
// own message and return false, which main turns into exit status 1.
constexpr const char* kUsage =
    "usage: exporter --receiver IMAGE.json [--enigma2 FOLDER] [--vdr channels.conf]\n"
    "  --enigma2: lamedb, satellites.xml and a userbouquet per favourite group into FOLDER\n"
    "  --vdr:     the services as a VDR channels.conf\n"
    "       exporter --help | --version\n";

struct Options {
  std::optional<std::string> receiver, enigma2, vdr;
};

int usage_error(const std::string& what) {
  std::cerr << "exporter: " << what << "\n" << kUsage;
  return 2;
}

// Gives no value and fills `problem` when the line is wrong. An option given twice keeps its last
// value, and the word after an option is taken as its value even if it begins with "--".
std::optional<Options> parse_options(int argc, char** argv, std::string& problem) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Points at the member to fill, so the checks and the assignment below are the same for the
    // three options; null means that the word is not one of them.
    std::optional<std::string>* slot = word == "--receiver" ? &options.receiver
                                       : word == "--enigma2" ? &options.enigma2
                                       : word == "--vdr"     ? &options.vdr
                                                             : nullptr;
    if (!slot) return problem = (word.starts_with("-") ? "unknown option " : "unexpected argument ") + word, std::nullopt;
    if (i + 1 >= argc) return problem = "option " + word + " needs a value", std::nullopt;
    *slot = argv[++i];
  }
  if (!options.receiver) return problem = "the option --receiver IMAGE.json is needed", std::nullopt;
  // An image without an output format would be loaded for nothing, so this counts as a wrong
  // command line.
  if (!options.enigma2 && !options.vdr) return problem = "give --enigma2 FOLDER, --vdr FILE or both", std::nullopt;
  return options;
}

// An existing file is replaced, and binary mode keeps line ends as "\n" on every platform.
bool write_file(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // The flush is part of the test: a full disk may show only when the buffer is written out, after
  // write() has succeeded.
  if (out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush()) return true;
  std::cerr << "exporter: cannot write " << file.string() << "\n";
  return false;
}

// Stops at the first file that fails; the files written before it stay in the folder.
bool write_enigma2(const nlohmann::json& image, const fs::path& folder) {
  std::error_code failure;
  // A folder that exists already is no failure, and missing parents are made too.
  fs::create_directories(folder, failure);
  if (failure) return std::cerr << "exporter: cannot make the folder " << folder.string() << ": " << failure.message() << "\n", false;
  const std::vector<importer::ExportFile> files = importer::enigma2_files(image);
  for (const importer::ExportFile& file : files)
    if (!write_file(folder / file.name, file.text)) return false;
  std::cout << folder.string() << ": " << files.size() << " files (lamedb, bouquets)\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = listwarden_tools::answer_help_or_version(argc, argv, "exporter", kUsage)) return *status;
  std::string problem;
  const auto options = parse_options(argc, argv, problem);
  if (!options) return usage_error(problem);
  std::string error;
  if (!rcvemu::firmware::load_image(*options->receiver, error)) return std::cerr << "exporter: " << error << "\n", 1;
  // Must come before the reset, which clears what the loader put into the firmware.
  const nlohmann::json image = rcvemu::firmware::dump_image();
  rcvemu::firmware::reset();
  if (options->enigma2 && !write_enigma2(image, *options->enigma2)) return 1;
  if (options->vdr) {
    if (!write_file(*options->vdr, importer::vdr_channels(image))) return 1;
    std::cout << *options->vdr << ": " << image["tvServices"].size() + image["radioServices"].size() << " channels\n";
  }
  return 0;
}
