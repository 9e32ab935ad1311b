/*
 * Holds the behaviour of the UI components: canvas scaling, rectangle layout, cached and parsed
 * text with its link boxes, button clicks and slider values. Layout runs in canvas units from the
 * root canvas down and is multiplied by the canvas scale at the end to give pixels. Text and
 * Slider guard their state behind setters, so that caches are dropped and events fire when a value
 * really changes.
 */
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace engine {

// Canvas and layout ------------------------------------------------------------------------------

std::uint64_t Canvas::Creation::next() {
  static std::atomic<std::uint64_t> made{0};
  // fetch_add returns the old count, so the first number is 0. Relaxed order is enough because
  // only the number itself matters, and no other data is published with it.
  return made.fetch_add(1, std::memory_order_relaxed);
}

// UiSystem finds its canvases in this list, so onEnable and onDisable must stay a pair: a canvas
// missing here is not drawn and takes no taps.
void Canvas::onEnable() { world().enabled<Canvas>().add(*this); }
void Canvas::onDisable() { world().enabled<Canvas>().remove(*this); }

float Canvas::scaleFactor(Vec2 screen) const {
  // A scale of zero or less falls back to 1, because callers divide the screen size by the result.
  if (!scaleWithScreenSize) return constantScale > 0 ? constantScale : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Blend in log space so that a screen twice as wide and half as high keeps the scale at 1.
  const float logW = std::log2(screen.x / referenceResolution.x);
  // With a reference of 1280 by 720 and a screen of 2560 by 720, logW is 1 and logH is 0. A match
  // of 0 gives scale 2, a match of 1 gives scale 1, and 0.5 gives about 1.41.
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logW + (logH - logW) * t);
}

// With the default fields in a 1280 by 720 parent, the anchor box is the single point (640, 360),
// so the size is just sizeDelta, 100 by 100. The pivot lands on that point and the rectangle
// starts at (590, 310).
Rect UiRect::layout(Rect parent) const {
  const float ax0 = parent.x + anchorMin.x * parent.width;
  const float ay0 = parent.y + anchorMin.y * parent.height;
  const float ax1 = parent.x + anchorMax.x * parent.width;
  const float ay1 = parent.y + anchorMax.y * parent.height;
  const float w = (ax1 - ax0) + sizeDelta.x;
  const float h = (ay1 - ay0) + sizeDelta.y;
  const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

void UiRect::setTopLeftBox(Vec2 topLeft, Vec2 size) {
  // Equal anchors make an empty anchor box, so sizeDelta is the full size and does not follow the
  // parent's.
  anchorMin = anchorMax = {0, 0};
  pivot = {0, 0};
  anchoredPosition = topLeft;
  sizeDelta = size;
}

void UiRect::stretch(float margin) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  // The margin comes off both sides, hence twice. A margin of 10 in a 200 by 100 parent gives 180
  // by 80 around the centre (100, 50), so the corner is at (10, 10).
  sizeDelta = {-2 * margin, -2 * margin};
}

namespace {

// The outermost canvas at or above `object`, and the chain of objects from just below it down to
// `object` (top first).
const Canvas* rootCanvas(const GameObject& object, std::vector<const GameObject*>* chain) {
  const Canvas* found = nullptr;
  std::size_t foundDepth = 0;
  std::vector<const GameObject*> up;
  for (const GameObject* o = &object; o; o = o->parent().get()) {
    up.push_back(o);
    if (auto c = o->getComponent<Canvas>()) {
      // The climb goes on after a match and overwrites it, which leaves the outermost canvas.
      // foundDepth counts the objects up to and including that canvas.
      found = c.get();
      foundDepth = up.size();
    }
  }
  if (chain) {
    chain->clear();
    // For a label in a panel in a canvas, `up` is label, panel, canvas and foundDepth is 3. Start
    // is then 2, and the chain comes out as panel, label. With no canvas the whole climb is used,
    // root included.
    const std::size_t start = found ? foundDepth - 1 : up.size();
    for (std::size_t i = start; i-- > 0;) chain->push_back(up[i]);
  }
  return found;
}

}  // namespace

float canvasScaleOf(const GameObject& object, Vec2 screenSize) {
  const Canvas* c = rootCanvas(object, nullptr);
  return c ? c->scaleFactor(screenSize) : 1.0f;
}

Rect screenRectOf(const GameObject& object, Vec2 screenSize) {
  std::vector<const GameObject*> chain;
  const Canvas* c = rootCanvas(object, &chain);
  const float s = c ? c->scaleFactor(screenSize) : 1.0f;
  // The screen in canvas units: 2560 by 1440 pixels at scale 2 is laid out as 1280 by 720. Each
  // UiRect in the chain then narrows this rectangle, and an object without one passes it on
  // unchanged.
  Rect r{0, 0, screenSize.x / s, screenSize.y / s};
  for (const GameObject* o : chain)
    if (auto layout = o->getComponent<UiRect>()) r = layout->layout(r);
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// Image, button -----------------------------------------------------------------------------------

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

// Returns false, with no sound and no event, when the button is disabled or inactive. Listeners
// run last, and no member is read after them.
bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  if (!clickSound.empty()) AudioSystem::playFlat(world(), clickSound, 0.5f);
  onClick.invoke();
  return true;
}

// Text -----------------------------------------------------------------------------------------

Text::Text(const Text& o)
    : Behaviour(o),
      color(o.color),
      fontSize(o.fontSize),
      alignment(o.alignment),
      richText(o.richText),
      raycastTarget(o.raycastTarget),
      font(o.font),
      source_(o.source_) {}

void Text::setText(std::string text) {
  // Writing the same text again, as a HUD may do each frame, keeps the parsed text and the
  // measured link boxes.
  if (text == source_) return;
  source_ = std::move(text);
  cacheValid_ = false;
  measured_.clear();
}

const ParsedText& Text::parsed() const {
  // Colour, size and rich text are plain fields that change without a setter, so their values are
  // compared with those of the last parse. The returned reference is to the cache and its content
  // changes with the next rebuild.
  if (!cacheValid_ || cacheColor_ != color || cacheSize_ != fontSize || cacheRich_ != richText) {
    if (richText) {
      cache_ = parseMarkup(source_, color, fontSize);
    } else {
      cache_ = ParsedText{source_, {}, {}};
      // Plain text becomes one run, with -1 for no link. Empty text has no run at all.
      if (!source_.empty()) cache_.runs.push_back({source_, color, false, false, fontSize, -1});
    }
    cacheValid_ = true;
    cacheColor_ = color;
    cacheSize_ = fontSize;
    cacheRich_ = richText;
  }
  return cache_;
}

bool Text::clickLink(std::string_view name) {
  for (const auto& l : parsed().links)
    if (l.name == name) {
      std::string copy = l.name;  // a listener may change the text
      linkClicked.invoke(copy);
      // Returning straight after the event also keeps the loop from going on over links that the
      // listener may have replaced.
      return true;
    }
  return false;
}

std::vector<Text::LinkBox> Text::linkBoxes(Rect rect, float scale) const {
  if (!measured_.empty()) return measured_;
  // Estimate without glyph metrics: each character advances half its size, lines are 1.2 sizes
  // high and break only at '\n'. Good enough to hit a link placed on its own line or word.
  const ParsedText& p = parsed();
  std::vector<LinkBox> out;
  if (p.links.empty()) return out;
  struct Line {
    float width = 0, height = 0;
    std::vector<LinkBox> boxes;
  };
  std::vector<Line> lines(1);
  // For each link, the index of its box on the current line, or -1 while it has none there.
  std::vector<int> openBox(p.links.size(), -1);
  for (const auto& run : p.runs) {
    const float advance = 0.5f * static_cast<float>(run.size) * scale;
    const float lineH = 1.2f * static_cast<float>(run.size) * scale;
    for (char ch : run.text) {
      Line& line = lines.back();
      if (ch == '\n') {
        // A line with no characters takes its height from the run that holds its line break, so
        // blank lines still take up space.
        if (line.height == 0) line.height = lineH;
        lines.emplace_back();
        // A link that runs over a line break gets a second box on the next line.
        std::fill(openBox.begin(), openBox.end(), -1);
        continue;
      }
      // Only the first byte of a character advances, so a two-byte letter counts as one.
      if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
      line.height = std::max(line.height, lineH);
      if (run.link >= 0) {
        int& b = openBox[static_cast<std::size_t>(run.link)];
        if (b < 0) {
          b = static_cast<int>(line.boxes.size());
          line.boxes.push_back({run.link, {line.width, 0, 0, 0}});
        }
        // The box reaches from the link's first character to the end of this one. At size 20 and
        // scale 1, a link on "now" in "Go now" starts at 30 and grows to a width of 30.
        line.boxes[static_cast<std::size_t>(b)].rect.width = line.width + advance - line.boxes[static_cast<std::size_t>(b)].rect.x;
      }
      line.width += advance;
    }
  }
  float total = 0;
  for (auto& l : lines) total += l.height;
  const int a = static_cast<int>(alignment);
  // The alignment value is read as a cell of a 3 by 3 grid, row by row: 4 gives column 1 and row
  // 1, centred both ways.
  const int col = a % 3, row = a / 3;
  float y = rect.y + (rect.height - total) * (row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f);
  for (auto& l : lines) {
    const float x = rect.x + (rect.width - l.width) * (col == 0 ? 0.0f : col == 1 ? 0.5f : 1.0f);
    for (auto& b : l.boxes) out.push_back({b.link, {x + b.rect.x, y, b.rect.width, l.height}});
    y += l.height;
  }
  return out;
}

// Slider ---------------------------------------------------------------------------------------

Slider::Slider(const Slider& o)
    : Behaviour(o),
      interactable(o.interactable),
      direction(o.direction),
      value_(o.value_),
      min_(o.min_),
      max_(o.max_),
      whole_(o.whole_) {}

// NaN becomes the minimum, since std::clamp would let it through. The limits are sorted for the
// clamp because it needs low before high, and a slider may run from 10 down to 0.
float Slider::constrain(float v) const {
  if (std::isnan(v)) v = min_;
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (whole_) v = std::round(v);
  return v;
}

void Slider::set(float v, bool notify) {
  v = constrain(v);
  // An unchanged value raises no event, so a listener that writes the same value back does not
  // loop. The new value is stored first, so listeners already read it.
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.invoke(value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Reversed limits work: from 10 to 0, the value 7.5 gives
  // -2.5 / -10, which is 0.25.
  return min_ == max_ ? 0.0f : std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}
void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

// Changing a limit fits the value to it and may raise onValueChanged: with a value of 5 and a
// maximum of 10, a new minimum of 8 moves the value to 8 and reports it.
void Slider::setMinValue(float v) {
  min_ = v;
  set(value_, true);
}
void Slider::setMaxValue(float v) {
  max_ = v;
  set(value_, true);
}
void Slider::setWholeNumbers(bool whole) {
  whole_ = whole;
  set(value_, true);
}

// Only computes the value; the caller sets it. In a rectangle from x 100 with width 200, x 150
// gives t 0.25, which is 2.5 on a range of 0 to 10, or 3 in whole numbers. Points beyond the ends
// give the limits, so a drag may leave the track.
float Slider::valueAt(Vec2 point, Rect rect) const {
  float t = 0;
  switch (direction) {
    case SliderDirection::LeftToRight: t = rect.width > 0 ? (point.x - rect.x) / rect.width : 0; break;
    case SliderDirection::RightToLeft: t = rect.width > 0 ? 1 - (point.x - rect.x) / rect.width : 0; break;
    case SliderDirection::TopToBottom: t = rect.height > 0 ? (point.y - rect.y) / rect.height : 0; break;
    case SliderDirection::BottomToTop: t = rect.height > 0 ? 1 - (point.y - rect.y) / rect.height : 0; break;
  }
  return constrain(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

}  // namespace engine
