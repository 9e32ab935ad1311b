/*
 * Turns tagged text into plain text, styled runs and link spans in a single left-to-right pass. At
 * each '<' the parser asks readTag whether a known tag starts there. An accepted tag first flushes
 * the pending literal text in the style still in force, then pushes or pops a stack of saved
 * styles. A refused tag just stays part of the pending literal.
 */
#include "engine/ui/markup.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

constexpr std::array kNamedColors{
    NamedColor{"black", {0, 0, 0, 1}},          NamedColor{"blue", {0, 0, 1, 1}},
    NamedColor{"brown", {0.65f, 0.16f, 0.16f, 1}}, NamedColor{"cyan", {0, 1, 1, 1}},
    NamedColor{"aqua", {0, 1, 1, 1}},           NamedColor{"darkblue", {0, 0, 0.63f, 1}},
    NamedColor{"fuchsia", {1, 0, 1, 1}},        NamedColor{"green", {0, 0.5f, 0, 1}},
    NamedColor{"grey", {0.5f, 0.5f, 0.5f, 1}},  NamedColor{"gray", {0.5f, 0.5f, 0.5f, 1}},
    NamedColor{"lightblue", {0.68f, 0.85f, 0.9f, 1}}, NamedColor{"lime", {0, 1, 0, 1}},
    NamedColor{"magenta", {1, 0, 1, 1}},        NamedColor{"maroon", {0.5f, 0, 0, 1}},
    NamedColor{"navy", {0, 0, 0.5f, 1}},        NamedColor{"olive", {0.5f, 0.5f, 0, 1}},
    NamedColor{"orange", {1, 0.65f, 0, 1}},     NamedColor{"purple", {0.5f, 0, 0.5f, 1}},
    NamedColor{"red", {1, 0, 0, 1}},            NamedColor{"silver", {0.75f, 0.75f, 0.75f, 1}},
    NamedColor{"teal", {0, 0.5f, 0.5f, 1}},     NamedColor{"white", {1, 1, 1, 1}},
    NamedColor{"yellow", {1, 1, 0, 1}},
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strips one matching pair of quotes; the size check keeps a lone quote character from counting as
// both ends.
std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

enum class TagKind { Color, Bold, Italic, Size, Link };

struct Tag {
  TagKind kind;
  bool closing = false;
  std::string_view value;
};

// Reads a tag starting at source[pos] == '<'. Returns its length, or 0 when it is not a tag.
std::size_t readTag(std::string_view source, std::size_t pos, Tag& tag) {
  // The first '>' ends the tag even inside quotes, so a link name cannot contain one.
  auto close = source.find('>', pos);
  if (close == std::string_view::npos) return 0;
  std::string_view body = source.substr(pos + 1, close - pos - 1);
  tag.closing = !body.empty() && body.front() == '/';
  if (tag.closing) body.remove_prefix(1);
  std::string_view name = body;
  tag.value = {};
  if (auto eq = body.find('='); eq != std::string_view::npos) {
    name = body.substr(0, eq);
    tag.value = unquote(body.substr(eq + 1));
    if (tag.closing) return 0;
  }
  if (name == "color") tag.kind = TagKind::Color;
  else if (name == "b") tag.kind = TagKind::Bold;
  else if (name == "i") tag.kind = TagKind::Italic;
  else if (name == "size") tag.kind = TagKind::Size;
  else if (name == "link") tag.kind = TagKind::Link;
  else return 0;
  const bool needsValue = tag.kind == TagKind::Color || tag.kind == TagKind::Size || tag.kind == TagKind::Link;
  if (!tag.closing && needsValue && tag.value.empty()) return 0;
  // Looks for '=' in the body rather than at the value, because "<b=>" has an empty value and must
  // still be refused.
  if (!tag.closing && !needsValue && body.find('=') != std::string_view::npos) return 0;
  return close - pos + 1;
}

// On the stack, an entry holds the style to return to, and opener is the kind of tag that replaced
// it.
struct Style {
  TagKind opener;
  Color color;
  bool bold;
  bool italic;
  int size;
  int link;
};

}  // namespace

std::optional<Color> parseColor(std::string_view text) {
  text = unquote(text);
  if (!text.empty() && text.front() == '#') {
    std::string_view hex = text.substr(1);
    int digits[8];
    // Stops at eight digits to stay inside the array; longer input is refused by the size switch
    // below.
    for (std::size_t i = 0; i < hex.size() && i < 8; ++i)
      if ((digits[i] = hexDigit(hex[i])) < 0) return std::nullopt;
    auto pair = [&](int i) { return static_cast<float>(digits[i] * 16 + digits[i + 1]) / 255.0f; };
    // Times 17 repeats the digit: 'f' gives 15 * 17 = 255, so 1.0, and '8' gives 136, the same as
    // "88".
    auto single = [&](int i) { return static_cast<float>(digits[i] * 17) / 255.0f; };
    switch (hex.size()) {
      case 3: return Color{single(0), single(1), single(2), 1};
      case 4: return Color{single(0), single(1), single(2), single(3)};
      case 6: return Color{pair(0), pair(2), pair(4), 1};
      case 8: return Color{pair(0), pair(2), pair(4), pair(6)};
      default: return std::nullopt;
    }
  }
  for (const auto& c : kNamedColors)
    if (c.name == text) return c.color;
  return std::nullopt;
}

ParsedText parseMarkup(std::string_view source, Color baseColor, int baseSize) {
  ParsedText out;
  std::vector<Style> stack;
  Style current{TagKind::Color, baseColor, false, false, baseSize, -1};

  // Extends the last run when the style is unchanged, so "a<b></b>b" yields one run. Comparing
  // link indices keeps neighbouring links apart even when they share a name.
  auto emit = [&](std::string_view piece) {
    if (piece.empty()) return;
    out.plain.append(piece);
    if (!out.runs.empty()) {
      auto& last = out.runs.back();
      if (last.color == current.color && last.bold == current.bold && last.italic == current.italic &&
          last.size == current.size && last.link == current.link) {
        last.text.append(piece);
        return;
      }
    }
    out.runs.push_back({std::string(piece), current.color, current.bold, current.italic, current.size, current.link});
  };

  std::size_t pos = 0;
  // Start of the source text not yet emitted; it moves only when a tag is applied.
  std::size_t literalStart = 0;
  while (pos < source.size()) {
    if (source[pos] != '<') {
      ++pos;
      continue;
    }
    Tag tag{};
    std::size_t len = readTag(source, pos, tag);
    bool applied = false;
    if (len != 0) {
      if (tag.closing) {
        // Only the innermost open tag can be closed: in "<b><i>x</b>" the "</b>" stays literal and
        // both styles run on.
        if (!stack.empty() && stack.back().opener == tag.kind) {
          // Must come before the link end is taken and the style restored, since it grows
          // out.plain and uses current.
          emit(source.substr(literalStart, pos - literalStart));
          if (tag.kind == TagKind::Link && current.link >= 0) out.links[static_cast<std::size_t>(current.link)].end = out.plain.size();
          current = stack.back();
          stack.pop_back();
          applied = true;
        }
      } else {
        Style next = current;
        next.opener = tag.kind;
        bool ok = true;
        switch (tag.kind) {
          case TagKind::Color:
            if (auto c = parseColor(tag.value)) next.color = *c;
            else ok = false;
            break;
          case TagKind::Bold: next.bold = true; break;
          case TagKind::Italic: next.italic = true; break;
          case TagKind::Size: {
            int v = 0;
            bool digits = !tag.value.empty();
            for (char ch : tag.value) {
              // Testing v before multiplying keeps it at 100009 or less, so the int cannot
              // overflow.
              if (!std::isdigit(static_cast<unsigned char>(ch)) || v > 10000) { digits = false; break; }
              v = v * 10 + (ch - '0');
            }
            if (digits && v > 0) next.size = v;
            else ok = false;
            break;
          }
          case TagKind::Link: break;
        }
        if (ok) {
          emit(source.substr(literalStart, pos - literalStart));
          if (tag.kind == TagKind::Link) {
            next.link = static_cast<int>(out.links.size());
            // The preceding emit makes plain.size() the offset of the link's first byte; npos
            // marks the link as still open.
            out.links.push_back({std::string(tag.value), out.plain.size(), std::string::npos});
          }
          stack.push_back(current);
          // The saved style takes this tag's kind as opener, which is what the matching closing
          // tag is compared with.
          stack.back().opener = tag.kind;
          current = next;
          applied = true;
        }
      }
    }
    if (applied) {
      pos += len;
      literalStart = pos;
    } else {
      // Steps over the '<' alone, so in "<<b>" the first stays literal and the second still opens
      // bold.
      ++pos;
    }
  }
  emit(source.substr(literalStart));
  // Links left open run to the end of the text.
  for (auto& l : out.links)
    if (l.end == std::string::npos) l.end = out.plain.size();
  return out;
}

// Uses the full parse, so a tag refused there, such as "<size=0>", also stays in the stripped
// text.
std::string stripMarkup(std::string_view source) { return parseMarkup(source).plain; }

}  // namespace engine
