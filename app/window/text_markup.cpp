/*
 * Splits text with inline tags into runs that each have one colour, size and boldness. parseMarkup
 * scans once, keeping stacks of open colours and sizes and a count of open bold tags, and closes
 * the current run before a tag changes the style. Tags it cannot use stay in the text as written.
 */
#include "app/window/text_markup.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace app {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Leaves out untouched when it returns false. Hex digits may be in either case, but names must be
// lower case: "Red" is not found.
bool parseColour(std::string_view s, engine::Color& out) {
  if (!s.empty() && s.front() == '"' && s.back() == '"' && s.size() >= 2) s = s.substr(1, s.size() - 2);
  if (!s.empty() && s[0] == '#') {
    s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return false;
    // Alpha stays 1 when only six digits are given: "#ff8000" gives 1, 0.502, 0, 1.
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
      int hi = hexDigit(s[i * 2]), lo = hexDigit(s[i * 2 + 1]);
      if (hi < 0 || lo < 0) return false;
      v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  struct Named { std::string_view name; engine::Color c; };
  static const Named names[] = {
      {"white", {1, 1, 1}}, {"black", {0, 0, 0}}, {"red", {1, 0, 0}}, {"green", {0, 0.5f, 0}},
      {"lime", {0, 1, 0}}, {"blue", {0, 0, 1}}, {"yellow", {1, 1, 0}}, {"orange", {1, 0.65f, 0}},
      {"cyan", {0, 1, 1}}, {"magenta", {1, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}},
      {"brown", {0.65f, 0.16f, 0.16f}}, {"purple", {0.5f, 0, 0.5f}}, {"silver", {0.75f, 0.75f, 0.75f}}};
  for (const auto& n : names)
    if (n.name == s) { out = n.c; return true; }
  return false;
}

std::vector<TextRun> parseMarkup(std::string_view text, engine::Color base) {
  std::vector<TextRun> runs;
  // The bottom entry is the style outside any tag and is never popped, so back() is valid even
  // after stray closing tags. Size 0 there means that no size tag applies.
  std::vector<engine::Color> colours{base};
  std::vector<float> sizes{0};
  int bold = 0;
  std::string current;
  // Has to run before the style changes, since it stamps the collected text with the style now on
  // top. Empty text makes no run.
  auto flush = [&] {
    if (current.empty()) return;
    runs.push_back({current, colours.back(), sizes.back(), bold > 0});
    current.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      std::size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, end - i - 1);
        bool known = true;
        engine::Color c;
        if (tag.substr(0, 6) == "color=" && parseColour(tag.substr(6), c)) {
          flush();
          // Text faded through the base colour stays faded inside the tag: alpha 0.5 in both gives
          // 0.25.
          c.a *= base.a;
          colours.push_back(c);
        } else if (tag == "/color" && colours.size() > 1) {
          flush();
          colours.pop_back();
        } else if (tag.substr(0, 5) == "size=") {
          float v = 0;
          auto arg = tag.substr(5);
          auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), v);
          // The whole argument must be a positive number, so "size=12px" is shown as text.
          if (ec == std::errc() && p == arg.data() + arg.size() && v > 0) {
            flush();
            sizes.push_back(v);
          } else {
            known = false;
          }
        } else if (tag == "/size" && sizes.size() > 1) {
          flush();
          sizes.pop_back();
        } else if (tag == "b") {
          flush();
          ++bold;
        } else if (tag == "/b" && bold > 0) {
          flush();
          --bold;
        } else if (tag == "i" || tag == "/i") {
          // No italic face is baked; the run keeps its style.
        } else {
          known = false;
        }
        if (known) {
          i = end + 1;
          continue;
        }
      }
    }
    // Only one character is taken, so a real tag after a stray bracket is still found: "a < b
    // <b>c" gives "a < b " and then a bold "c".
    current += text[i++];
  }
  flush();
  return runs;
}

}  // namespace app
