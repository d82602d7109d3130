#include "font_list.h"

#include <array>

namespace fontgen {
namespace {

constexpr std::array<FixedWidth, 5> kRegular14{{{' ', ' ', 5}, {'0', '9', 11}, {'i', 'i', 4}, {'m', 'm', 16},
                                                 {'W', 'W', 19}}};
constexpr std::array<FixedWidth, 4> kBold10{{{' ', ' ', 4}, {'0', '9', 7}, {'\'', '\'', 3}, {'W', 'W', 13}}};
constexpr std::array<FixedWidth, 5> kBold17{{{' ', ' ', 6}, {'0', '9', 13}, {'i', 'i', 7}, {'W', 'W', 21},
                                              {0xC6, 0xC6, 23}}};

// Pixel sizes at which the hinted advances come closest to the fixed widths: at 19 pixels only W
// (18) is off, at 13 pixels only W (12), at 23 pixels i (6) and W (22).
constexpr std::array<FontChoice, 3> kFonts{{
    {"Arial_14", "LiberationSans-Regular.ttf", 19, 22, 4, 19, kRegular14},
    {"Arial_10B", "LiberationSans-Bold.ttf", 13, 16, 3, 13, kBold10},
    {"Arial_17B", "LiberationSans-Bold.ttf", 23, 27, 5, 23, kBold17},
}};

}  // namespace

std::span<const FontChoice> AllFonts() { return kFonts; }

}  // namespace fontgen
