#pragma once
// Mouse presses to the screen-space UI: a press on a button or slider goes to the UI (and does not
// fire the rifle); the rest is left to the game's inputs.

#include "app/window/device_input.h"
#include "engine/world.h"

namespace app {

class PointerRouter {
 public:
  // Call once per frame before DeviceInput::apply.
  void route(engine::World& world, DeviceInput& devices);

 private:
  bool uiHasPointer_ = false;
  engine::Vec2 lastPoint_;
};

}  // namespace app
