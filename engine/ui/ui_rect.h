#pragma once
// Layout of a UI element inside its parent's rectangle. Screen space has its origin at the top-left
// with y growing downwards (as the GUI and pointer events), in canvas units that the canvas scales
// to pixels. An element without a UiRect fills its parent.
//
// The anchors pick a box in the parent (fractions [0, 1] of its size from its top-left); the
// element's size is that box's size plus sizeDelta, and its pivot (a fraction of its own size) sits
// at the pivot-weighted point of the anchor box moved by anchoredPosition.

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

class GameObject;

class UiRect : public Behaviour {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // canvas units
  Vec2 sizeDelta{100, 100};     // canvas units

  // This element's rectangle inside `parent` (canvas units).
  Rect layout(Rect parent) const;

  // Fixed-size box whose top-left corner is `topLeft` within the parent's top-left corner.
  void setTopLeftBox(Vec2 topLeft, Vec2 size);
  // Fills the parent, inset by `margin` on every side.
  void stretch(float margin = 0.0f);
};

// The element's rectangle on a screen of `screenSize` pixels, in pixels. An object outside any
// canvas is laid out against the whole screen at one pixel per unit.
Rect screenRectOf(const GameObject& object, Vec2 screenSize);
// Pixels per canvas unit for `object` (its root canvas' scale factor; 1 outside canvases).
float canvasScaleOf(const GameObject& object, Vec2 screenSize);

}  // namespace engine
