#pragma once
// The on-screen controls of a phone: a look pad and buttons laid out on the screen, each backing
// a named input ("Mouse X"/"Mouse Y", "Fire1", "Fire2", "Jump", emulated keys such as "LeftShift").
// The front end (mouse, touch) and tests feed pointer events; the controls write the raw state of
// the world's Input, so held / pressed / released come from its per-frame snapshot.
//
// Pointer positions are pixels, origin top-left; control areas are fractions [0, 1] of the
// screen (the world's gui().screenSize), so one layout fits every screen.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/world.h"

namespace engine {

class GameObject;

struct TouchStick {
  enum class Mode {
    Pad,    // axes give this frame's movement of the finger, in pixels × sensitivity
    Stick,  // axes give the finger's offset from where it went down over radius, [-1, 1]
  };
  std::string name;
  Rect area;  // screen fractions
  std::string axisX = "Mouse X";
  std::string axisY = "Mouse Y";  // up is positive
  Mode mode = Mode::Pad;
  float sensitivity = 0.1f;  // Pad: axis units per pixel
  float radius = 80.0f;      // Stick: pixels for full deflection [Limit: > 0]
  // Works only while this object is active in hierarchy (the HUD's pad object); unset: always.
  std::weak_ptr<GameObject> shownWith;
};

struct TouchButton {
  std::string name;  // the button or key it holds
  Rect area;         // screen fractions
  std::string label;
  std::weak_ptr<GameObject> shownWith;
};

class TouchControls : public WorldSystem {
 public:
  explicit TouchControls(World& world) : world_(&world) {}
  // The world's touch controls, installed on first use (with the other presentation systems).
  static TouchControls& of(World& world);

  void addStick(TouchStick stick);
  void addButton(TouchButton button);
  void clearLayout();
  // The game's layout: a look pad over the right part of the screen and, on top of it, "Fire1",
  // "Fire2" (scope), "Jump", "LeftShift" (hold breath), "R" (reload), "Q" (next rifle) and the
  // aim-offset keys "Z", "X", "C", "V".
  void useDefaultLayout();
  // Ties the layout to a scene's HUD: the buttons work (and show) only while `buttons` is active in
  // hierarchy, the sticks only while `sticks` is. A scene that is unloaded leaves them inert.
  void showWith(const Ref<GameObject>& buttons, const Ref<GameObject>& sticks);

  // While disabled, new presses are ignored and everything held is released.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // Each returns whether a control took the pointer. Buttons lie over sticks; a later control over
  // an earlier one. A button stays held until its pointer goes up, wherever it has moved; a press
  // shorter than a frame still counts as held for one frame.
  bool pointerDown(int id, Vec2 point);
  bool pointerMove(int id, Vec2 point);
  bool pointerUp(int id, Vec2 point);
  void releaseAll();

  const std::vector<TouchStick>& sticks() const { return sticks_; }
  const std::vector<TouchButton>& buttons() const { return buttons_; }
  bool isHeld(std::string_view buttonName) const;
  // A control's area in pixels on the current screen.
  Rect pixelRect(Rect area) const;

  // After the input snapshot: pad movement counts once, so the pads' axes go back to 0.
  void frameUpdate(float dt) override;

 private:
  struct Pointer {
    int id = 0;
    int stick = -1;   // index into sticks_
    int button = -1;  // index into buttons_
    Vec2 origin;
    Vec2 last;
  };
  struct PadMotion {
    float x = 0, y = 0;
    bool written = false;
  };
  bool usable(const std::weak_ptr<GameObject>& shownWith) const;
  Pointer* find(int id);
  void writeStick(int stick);
  void release(const Pointer& p);

  World* world_;
  bool enabled_ = true;
  std::vector<TouchStick> sticks_;
  std::vector<TouchButton> buttons_;
  std::vector<Pointer> pointers_;
  std::vector<PadMotion> motion_;  // per stick
};

}  // namespace engine
