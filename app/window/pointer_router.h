#pragma once
// Mouse presses to the screen-space UI first, then to the on-screen touch controls. A press taken
// by a UI element or a touch button does not also fire the rifle; one on the look pad does, as a
// desktop player expects.

#include "app/window/device_input.h"
#include "engine/input/touch_controls.h"
#include "engine/world.h"

namespace app {

class PointerRouter {
 public:
  // Call once per frame before DeviceInput::apply. What reaches the UI and the touch controls
  // goes to `log` as well (a recording).
  void route(engine::World& world, DeviceInput& devices, DeviceEventLog log = {});

 private:
  static bool onTouchButton(const engine::TouchControls& touch, engine::Vec2 point);
  enum class Owner { None, Ui, Touch } owner_ = Owner::None;
  engine::Vec2 lastPoint_;
};

}  // namespace app
