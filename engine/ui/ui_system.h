#pragma once
// The screen-space UI of a world: which elements are visible and in what order they draw, which
// element a pointer lands on, and pointer presses, drags and taps on buttons, sliders and links.
//
// Visible: the element's object is active in hierarchy, its component enabled, and its root canvas
// enabled. Draw order: canvases by sortOrder (ties in creation order), then depth first through
// the hierarchy, a parent before its children and earlier siblings before later ones; later draws
// on top. A tap goes to the topmost element under it that takes taps (a raycast-target Image or
// Text, a Button, a Slider) and then to the nearest Button or Slider at or above that element, so a
// label or icon on a button passes its taps to the button and a panel over the HUD swallows them.
//
// Coordinates are pixels with the origin top-left; the screen size is the world's gui().screenSize.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace engine {

// One drawable element for the renderer, in draw order. Image and/or text are set.
struct UiElement {
  Ref<GameObject> object;
  Ref<Image> image;
  Ref<Text> text;
  Rect rect;          // pixels
  float scale = 1.0f; // pixels per canvas unit (font sizes are canvas units)
};

// What a pointer at a point lands on.
struct UiHit {
  Ref<GameObject> object;  // the topmost element that takes taps; absent: nothing under the point
  Ref<Button> button;      // the button it belongs to, if any
  Ref<Slider> slider;      // the slider it belongs to, if any
  Ref<Text> text;          // set with `link` when the point is on a link span
  std::string link;
  bool any() const { return object.assigned(); }
};

class UiSystem : public WorldSystem {
 public:
  explicit UiSystem(World& world) : world_(&world) {}
  // The world's UI system, installed on first use (with the other presentation systems).
  static UiSystem& of(World& world);

  Vec2 screenSize() const { return world_->gui().screenSize; }
  std::vector<UiElement> visibleElements() const;
  UiHit hitTest(Vec2 point) const;

  // Pointer events from the front end or tests; `id` tells fingers apart. Each returns whether the
  // UI took the pointer (it landed on an element that takes taps), so the caller can pass the rest
  // to the touch controls. A button clicks when the pointer goes up over the button it went down
  // on; a slider follows the pointer from down to up; a link clicks on the press.
  bool pointerDown(int id, Vec2 point);
  bool pointerMove(int id, Vec2 point);
  bool pointerUp(int id, Vec2 point);
  // Down and up at one point. Returns whether anything was clicked or moved.
  bool tap(Vec2 point);

  // Clicks the first (in creation order) active, enabled, interactable button whose object is named
  // `name` and whose canvas, if any, is enabled. False when there is none.
  static bool tapObjectNamed(World& world, std::string_view name);
  // Sets the value of the first such slider named `name`, as a drag would (with its events).
  static bool setSliderNamed(World& world, std::string_view name, float value);

  void objectRemoved(GameObject& object) override;

 private:
  struct Press {
    Ref<Button> button;
    Ref<Slider> slider;
    bool clicked = false;
  };
  World* world_;
  std::map<int, Press> presses_;
  bool lastTapClicked_ = false;
};

// The first Text on `object` or its descendants (depth first), including inactive objects and
// disabled texts: a hidden panel's message is written before the panel is shown.
Ref<Text> textInside(const GameObject& object);
// Sets that text; returns it (absent, and nothing written, when there is none).
Ref<Text> writeTextInside(const GameObject& object, std::string text);

}  // namespace engine
