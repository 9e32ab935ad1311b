#include "app/window/pointer_router.h"

#include "engine/input/touch_controls.h"
#include "engine/ui/ui_system.h"

namespace app {

namespace {
constexpr int kMousePointer = 0;
}

void PointerRouter::route(engine::World& world, DeviceInput& devices) {
  auto& ui = engine::UiSystem::of(world);
  auto& touch = engine::TouchControls::of(world);
  for (const auto& c : devices.takeClicks()) {
    if (c.button != 0) continue;
    if (c.down) {
      if (ui.pointerDown(kMousePointer, c.position)) {
        owner_ = Owner::Ui;
        devices.consumeLeftPress();
      } else if (touch.pointerDown(kMousePointer, c.position)) {
        owner_ = Owner::Touch;
        if (onTouchButton(touch, c.position)) devices.consumeLeftPress();
      } else {
        owner_ = Owner::None;
      }
    } else {
      if (owner_ == Owner::Ui) ui.pointerUp(kMousePointer, c.position);
      if (owner_ == Owner::Touch) touch.pointerUp(kMousePointer, c.position);
      owner_ = Owner::None;
    }
    lastPoint_ = c.position;
  }
  // Drags (sliders, the look pad) follow the cursor while the press lasts.
  if (owner_ != Owner::None && devices.leftHeld() && !(devices.cursor() == lastPoint_)) {
    if (owner_ == Owner::Ui) ui.pointerMove(kMousePointer, devices.cursor());
    else touch.pointerMove(kMousePointer, devices.cursor());
    lastPoint_ = devices.cursor();
  }
}

bool PointerRouter::onTouchButton(const engine::TouchControls& touch, engine::Vec2 point) {
  for (const auto& b : touch.buttons())
    if (touch.isHeld(b.name) && touch.pixelRect(b.area).contains(point)) return true;
  return false;
}

}  // namespace app
