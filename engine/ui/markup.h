#pragma once
// Rich-text mark-up of UI texts and log lines: <color=name|#rrggbb|#rrggbbaa>, <b>, <i>, <size=N>
// and <link="name"> (a tappable span). A tag that is malformed, unknown or closes nothing open is
// kept as literal text, so a stray '<' in a message is shown as typed; tags left open run to the end.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

// One stretch of text drawn with one style.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  bool italic = false;
  int size = 0;   // font size in canvas units
  int link = -1;  // index into ParsedText::links, -1 outside links
};

// A tappable span; offsets are bytes of ParsedText::plain, [begin, end).
struct TextLink {
  std::string name;
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct ParsedText {
  std::string plain;             // the text without mark-up: what a player reads
  std::vector<TextRun> runs;     // in reading order; adjacent runs differ in style
  std::vector<TextLink> links;   // in reading order
};

// `baseColor` and `baseSize` style the text outside any tag.
ParsedText parseMarkup(std::string_view source, Color baseColor = Color::white(), int baseSize = 14);
// Colour names ("red", "blue", "green", "white", "black", "yellow", "orange", "grey", ...) and
// "#rgb", "#rrggbb", "#rrggbbaa". Empty when the text names no colour.
std::optional<Color> parseColor(std::string_view text);
// The text with every well-formed tag removed.
std::string stripMarkup(std::string_view source);

}  // namespace engine
