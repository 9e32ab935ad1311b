#pragma once
// Colour mark-up in labels: <color=#rrggbb>, <color=#rrggbbaa>, <color=red>, </color>, <b>, </b>,
// <i>, </i>, <size=N>, </size>. Unknown or broken tags are kept as plain text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace app {

struct TextRun {
  std::string text;
  engine::Color color;
  float sizePixels = 0;  // 0: the caller's size
  bool bold = false;
};

std::vector<TextRun> parseMarkup(std::string_view text, engine::Color base);
// "#rgb"-less names and hex forms; false when `spec` is neither.
bool parseColour(std::string_view spec, engine::Color& out);

}  // namespace app
