// The colour box of a highlight as data: a custom entry first, then twenty
// fixed colours; each box starts on red and NextColor steps through all 21.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora {

struct HighlightColor {
  std::string_view name;  // the colour's name (the box shows swatches only)
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const HighlightColor&) const = default;
};

// Entry 0 is "Custom...": the user's colour, black until one is chosen.
inline constexpr std::array<HighlightColor, 21> kHighlightColors = {{
    {"Custom...", 0, 0, 0},      {"black", 0, 0, 0},       {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},        {"olive", 128, 128, 0},   {"navy", 0, 0, 128},
    {"purple", 128, 0, 128},     {"teal", 0, 128, 128},    {"gray", 128, 128, 128},
    {"silver", 192, 192, 192},   {"red", 255, 0, 0},       {"lime", 0, 255, 0},
    {"yellow", 255, 255, 0},     {"blue", 0, 0, 255},      {"fuchsia", 255, 0, 255},
    {"aqua", 0, 255, 255},       {"white", 255, 255, 255}, {"money green", 192, 220, 192},
    {"sky blue", 166, 202, 240}, {"cream", 255, 251, 240}, {"medium gray", 160, 160, 164},
}};

inline constexpr int kCustomColorIndex = 0;
inline constexpr int kStartColorIndex = 10;  // red

// The entry after index; after the last entry comes the first (the custom one).
constexpr int NextColor(int index) {
  const int n = static_cast<int>(kHighlightColors.size());
  return ((index + 1) % n + n) % n;
}

}  // namespace velmora
