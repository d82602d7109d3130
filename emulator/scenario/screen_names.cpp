// Telling the plug-in's windows apart: by the size of their OSD regions, then by comparing the
// parts of the screen that are the same on every showing of a kind (key legend, headings, page
// marks) with reference pictures that the display tests wrote.

#include "screen_names.h"

#include <algorithm>

#include "osd/osd.h"
#include "osd/png_file.h"

namespace rcvemu::scenario {
namespace {

struct Band {
  int x, y, w, h;
};

// Screen areas that do not depend on the services shown.
constexpr Band kLegend = {110, 372, 500, 26};
constexpr Band kRightColumn = {360, 222, 245, 130};
constexpr Band kTopBar = {95, 72, 530, 18};
constexpr Band kPageMark = {560, 408, 60, 20};
constexpr Band kMessage = {110, 180, 500, 40};
constexpr Band kDialog = {180, 212, 360, 155};

// The share of pixels within the threshold for a window to count as a kind.
constexpr double kMatchShare = 0.95;

std::vector<Band> bands_of(const std::string& name) {
  if (name.rfind("dialog", 0) == 0) return {kDialog};
  if (name == "info 10") return {kLegend};
  if (name == "info 11" || name == "info 12") return {kLegend, kRightColumn};
  if (name == "info 1" || name == "info 2" || name == "info 3") return {kLegend, kTopBar, kPageMark};
  return {kLegend, kTopBar, kMessage};
}

double equal_share(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Band& band) {
  int equal = 0;
  for (int y = band.y; y < band.y + band.h; ++y)
    for (int x = band.x; x < band.x + band.w; ++x) {
      const auto at = static_cast<std::size_t>(y * osd::kScreenWidth + x);
      if (a[at] == b[at]) ++equal;
    }
  return static_cast<double>(equal) / (band.w * band.h);
}

// The window kind by region size, "" when no region of the plug-in's windows exists.
std::string window_kind() {
  std::string kind = "none";
  for (const uint16_t region : osd::live_regions()) {
    const auto rect = osd::region_rect(region);
    if (!rect) continue;
    if (rect->w == kDialog.w && rect->h == kDialog.h) return "dialog";
    if (rect->w == 540 && rect->h == 360) kind = "info";
    else if (rect->w == 660 && rect->h == 30 && kind == "none") kind = "message bar";
  }
  return kind;
}

}  // namespace

ScreenNames::ScreenNames(const std::filesystem::path& referenceFolder) {
  std::error_code code;
  for (const auto& entry : std::filesystem::directory_iterator(referenceFolder, code)) {
    std::string stem = entry.path().stem().string();
    const auto underscore = stem.find('_');
    if (entry.path().extension() != ".png" || underscore == std::string::npos) continue;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::string error;
    if (!osd::read_png_file(entry.path(), width, height, pixels, error)) continue;
    if (width != osd::kScreenWidth || height != osd::kScreenHeight) continue;
    stem[underscore] = ' ';
    references_.push_back({stem, std::move(pixels)});
  }
}

std::string ScreenNames::best_match(const std::vector<uint32_t>& screen, const std::string& kind) const {
  std::string best = kind + " ?";
  double bestShare = kMatchShare;
  for (const auto& reference : references_) {
    if (reference.name.rfind(kind + " ", 0) != 0) continue;
    double share = 1.0;
    for (const Band& band : bands_of(reference.name)) share = std::min(share, equal_share(screen, reference.pixels, band));
    if (share >= bestShare) best = reference.name, bestShare = share;
  }
  return best;
}

std::string ScreenNames::current() const {
  const std::string kind = window_kind();
  if (kind != "info" && kind != "dialog") return kind;
  return best_match(osd::compose(), kind);
}

}  // namespace rcvemu::scenario
