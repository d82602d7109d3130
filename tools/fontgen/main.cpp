// fontgen FONT_DIR OUT_DIR          writes the plug-in's three font sources into OUT_DIR
// fontgen --check FONT_DIR OUT_DIR  fails when a source in OUT_DIR differs from a fresh render

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "font_source.h"
#include "font_list.h"
#include "glyph_raster.h"
#include "program_info.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so with --check a missing source is
// reported as differing. Binary mode keeps the comparison byte for byte.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The flush comes before the state is tested, so an error that shows only when buffered text
// reaches the file still counts. A failed open also ends up as false here.
bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// 0 when the font's source was written (or, checking, matches); 1 otherwise, with a message.
int ProduceFont(const fontgen::FontChoice& font, const fs::path& fontDir, const fs::path& outDir, bool check) {
  const fontgen::RasterResult raster = fontgen::RasterFont(font, fontDir / font.faceFile);
  // A font that fails to render leaves its existing source untouched, since the target is opened
  // only further down.
  if (!raster.error.empty()) {
    std::fprintf(stderr, "fontgen: %s\n", raster.error.c_str());
    return 1;
  }
  const std::string source = fontgen::FontSource(font, raster.glyphs);
  const fs::path target = outDir / fontgen::FontSourceName(font);
  if (check) {
    if (ReadFile(target) == source) return 0;
    std::fprintf(stderr, "fontgen: %s differs from a fresh render; run fontgen to regenerate it\n",
                 target.c_str());
    return 1;
  }
  if (WriteFile(target, source)) return 0;
  std::fprintf(stderr, "fontgen: cannot write %s\n", target.c_str());
  return 1;
}

}  // namespace

constexpr const char* kUsage =
    "usage: fontgen [--check] FONT_DIR OUT_DIR\n"
    "  writes the plug-in's three font sources into OUT_DIR from the Liberation Sans faces in FONT_DIR;\n"
    "  with --check, fails when a source in OUT_DIR differs from a fresh render\n"
    "       fontgen --help | --version\n";

int main(int argc, char** argv) {
  if (const auto status = listwarden_tools::answer_help_or_version(argc, argv, "fontgen", kUsage)) return *status;
  const bool check = argc >= 2 && std::string_view(argv[1]) == "--check";
  // The scan starts after a leading --check, so the same word in a later position is refused as an
  // unknown option.
  for (int i = check ? 2 : 1; i < argc; ++i)
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "fontgen: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  // argc includes the program name: 3 for the two folders alone, 4 with --check in front.
  if (argc != 3 + (check ? 1 : 0)) {
    std::fprintf(stderr, "fontgen: two folders are needed, FONT_DIR and OUT_DIR\n%s", kUsage);
    return 2;
  }
  const fs::path fontDir = argv[check ? 2 : 1];
  const fs::path outDir = argv[check ? 3 : 2];
  int failures = 0;
  // A failed font does not stop the loop, so one run reports the problems of all fonts. The exit
  // status is then 1, while usage errors give 2.
  for (const fontgen::FontChoice& font : fontgen::AllFonts()) failures += ProduceFont(font, fontDir, outDir, check);
  return failures == 0 ? 0 : 1;
}
