#pragma once
// A UI text. With richText on, its source may carry colour, weight, size and link mark-up; a tap
// on a link span fires linkClicked with the link's name.

#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/ui/markup.h"

namespace engine {

enum class TextAlign {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Behaviour {
 public:
  Text() = default;
  // A copy keeps the text and style; listeners belong to the original.
  Text(const Text& other);

  Color color = Color::white();
  int fontSize = 14;  // canvas units [Limit: > 0]
  TextAlign alignment = TextAlign::UpperLeft;
  bool richText = true;
  bool raycastTarget = true;
  std::string font;  // empty: the front end's default face

  const std::string& text() const { return source_; }
  void setText(std::string text);

  // The source parsed with the current colour and size; a plain single run when richText is off.
  // Valid until the text, colour, size or richText changes.
  const ParsedText& parsed() const;
  const std::string& plainText() const { return parsed().plain; }

  // Fires linkClicked when the text has a link of that name; false when it has none.
  bool clickLink(std::string_view name);
  Event<const std::string&> linkClicked;

  // Where each link lies for a text laid out in `rect` (pixels) at `scale` pixels per canvas unit:
  // one box per link and line, paired with the link index. The front end's glyph layout may
  // replace this estimate through setMeasuredLinkBoxes.
  struct LinkBox {
    int link;
    Rect rect;
  };
  std::vector<LinkBox> linkBoxes(Rect rect, float scale) const;
  // Boxes measured by the renderer for the current text, in pixels; cleared when the text changes.
  void setMeasuredLinkBoxes(std::vector<LinkBox> boxes) { measured_ = std::move(boxes); }

 private:
  std::string source_;
  std::vector<LinkBox> measured_;
  mutable ParsedText cache_;
  mutable bool cacheValid_ = false;
  mutable Color cacheColor_;
  mutable int cacheSize_ = 0;
  mutable bool cacheRich_ = true;
};

}  // namespace engine
