// imagegen: draws the plug-in's window images and writes them as listwarden/display/generated/images_data.cpp.
//   imagegen --output FILE    write the source file
//   imagegen --check FILE     exit 1 unless FILE holds exactly what would be written
//   imagegen --preview DIR    also write every image as DIR/<name>.png to look at

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "artwork.h"
#include "emit_source.h"
#include "osd/png_file.h"
#include "program_info.h"

namespace {

// Turns the command line into options, builds the image source text in memory, then writes it,
// compares it with a file or renders previews. A faulty command line ends with status 2; a failure
// in run, or an exception while drawing, ends with 1. run takes output, check and preview in that
// order and stops at the first failure, so naming one file for both output and check compares what
// was just written.
struct Options {
  std::optional<std::filesystem::path> output;
  std::optional<std::filesystem::path> check;
  std::optional<std::filesystem::path> preview;
};

constexpr const char* kUsage =
    "usage: imagegen [--output FILE] [--check FILE] [--preview DIR]\n"
    "  --output: the image records as a source file; --check: fail when FILE differs from them;\n"
    "  --preview: a PNG of every image into DIR\n"
    "       imagegen --help | --version\n";

// The options, or the reason the command line is wrong.
std::optional<Options> parse(int argc, char** argv, std::string& problem) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Points at the option the flag fills, so one assignment serves all three; a repeated flag
    // replaces the earlier path.
    std::optional<std::filesystem::path>* slot = flag == "--output"    ? &options.output
                                                 : flag == "--check"   ? &options.check
                                                 : flag == "--preview" ? &options.preview
                                                                       : nullptr;
    // The comma expression stores the message first and then returns the empty result.
    if (!slot) return problem = (flag.starts_with("-") ? "unknown option " : "unexpected argument ") + flag, std::nullopt;
    // Whatever follows the flag is taken as its value, even when it starts with a dash.
    if (i + 1 >= argc) return problem = "option " + flag + " needs a value", std::nullopt;
    *slot = std::filesystem::path(argv[++i]);
  }
  if (!options.output && !options.check && !options.preview)
    return problem = "give at least one of --output, --check and --preview", std::nullopt;
  return options;
}

// Binary mode keeps line endings as they are, so the comparison is exact. A file that cannot be
// opened gives nothing, an empty one gives an empty string.
std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the newlines in the common beginning: "a\nb" against "a\nc" gives 2. When one text is the
// beginning of the other, the result is the line where the shorter one ends.
int line_of_first_difference(const std::string& a, const std::string& b) {
  int line = 1;
  for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) line += a[i] == '\n';
  return line;
}

// The small images enlarged four times side by side on the window's body colour.
std::vector<uint32_t> small_image_sheet(int& width, int& height) {
  constexpr int kScale = 4, kGap = 16;
  width = kGap;
  height = 0;
  std::vector<imagegen::Canvas> images;
  for (const auto& art : imagegen::all_artwork()) {
    if (art.wide) continue;
    images.push_back(art.draw());
    // The width starts with one gap and each image brings its own, so a 15-pixel arrow adds 15 * 4
    // + 16 = 76.
    width += images.back().width() * kScale + kGap;
    height = std::max(height, images.back().height() * kScale + 2 * kGap);
  }
  std::vector<uint32_t> sheet(static_cast<std::size_t>(width) * height, imagegen::kBackdrop);
  int left = kGap;
  for (const auto& image : images) {
    for (int y = 0; y < image.height() * kScale; ++y)
      for (int x = 0; x < image.width() * kScale; ++x) {
        // Integer division repeats each source pixel: x 0 to 3 all read column 0.
        const uint32_t pixel = image.at(x / kScale, y / kScale);
        // The small images are flattened, so a pixel is either transparent, leaving the body
        // colour, or opaque; copying is enough and no blending is needed.
        if ((pixel >> 24) != 0) sheet[static_cast<std::size_t>(y + kGap) * width + left + x] = pixel;
      }
    left += image.width() * kScale + kGap;
  }
  return sheet;
}

bool write_previews(const std::filesystem::path& folder) {
  std::error_code ignored;
  // This overload reports through the error code instead of throwing; a folder that could not be
  // made shows up when the first PNG is written.
  std::filesystem::create_directories(folder, ignored);
  for (const auto& art : imagegen::all_artwork()) {
    const imagegen::Canvas canvas = art.draw();
    std::string error;
    // substr(1) drops the leading underscore of the symbol: "_playGd" becomes playGd.png.
    if (!rcvemu::osd::write_png_file(folder / (art.symbol.substr(1) + ".png"), canvas.width(), canvas.height(),
                                     canvas.pixels(), true, error)) {
      std::cerr << "imagegen: " << error << '\n';
      return false;
    }
  }
  int width = 0, height = 0;
  const std::vector<uint32_t> sheet = small_image_sheet(width, height);
  std::string error;
  if (!rcvemu::osd::write_png_file(folder / "sheet.png", width, height, sheet, false, error)) {
    std::cerr << "imagegen: " << error << '\n';
    return false;
  }
  return true;
}

int run(const Options& options) {
  // The text is complete before the output file is opened, so an exception while drawing cannot
  // leave that file truncated.
  const std::string source = imagegen::images_source();
  if (options.output) {
    std::ofstream out(*options.output, std::ios::binary);
    // The flush brings a late write error, such as a full disk, to light here; the stream's
    // destructor would swallow it.
    if (!(out << source) || !out.flush()) {
      std::cerr << "imagegen: cannot write " << options.output->string() << '\n';
      return 1;
    }
  }
  if (options.check) {
    const auto committed = read_file(*options.check);
    if (!committed) {
      std::cerr << "imagegen: cannot read " << options.check->string() << '\n';
      return 1;
    }
    if (*committed != source) {
      std::cerr << "imagegen: " << options.check->string() << " differs from the generated images from line "
                << line_of_first_difference(*committed, source) << "; regenerate it with imagegen --output\n";
      return 1;
    }
  }
  return options.preview && !write_previews(*options.preview) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // This has to come before parse, which would refuse --help and --version as unknown options.
  if (const auto status = listwarden_tools::answer_help_or_version(argc, argv, "imagegen", kUsage)) return *status;
  std::string problem;
  const auto options = parse(argc, argv, problem);
  if (!options) {
    std::cerr << "imagegen: " << problem << "\n" << kUsage;
    return 2;
  }
  try {
    return run(*options);
  } catch (const std::exception& error) {
    std::cerr << "imagegen: " << error.what() << '\n';
    return 1;
  }
}
