/*
 * Turns the frame's left-button clicks and cursor movement into down, move and up calls for one of
 * two targets. A press is offered to the UI and then to the touch controls, and the first to
 * answer true is kept in owner_, across frames if need be. Moves and the release then go to that
 * owner alone, wherever the cursor is by then.
 */
#include "app/window/pointer_router.h"

#include "engine/input/touch_controls.h"
#include "engine/ui/ui_system.h"

namespace app {

namespace {
constexpr int kMousePointer = 0;
}

void PointerRouter::route(engine::World& world, DeviceInput& devices, DeviceEventLog log) {
  auto& ui = engine::UiSystem::of(world);
  auto& touch = engine::TouchControls::of(world);
  // The UI's and the touch controls' calls go to the log in the order they are made.
  auto down = [&](auto& target, const char* verb, engine::Vec2 p) {
    log.pointer(verb, p);
    return target.pointerDown(kMousePointer, p);
  };
  auto up = [&](auto& target, const char* verb, engine::Vec2 p) {
    log.pointer(verb, p);
    target.pointerUp(kMousePointer, p);
  };
  auto move = [&](auto& target, const char* verb, engine::Vec2 p) {
    log.pointer(verb, p);
    target.pointerMove(kMousePointer, p);
  };
  for (const auto& c : devices.takeClicks()) {
    if (c.button != 0) continue;
    if (c.down) {
      if (down(ui, "ui-down", c.position)) {
        owner_ = Owner::Ui;
        devices.consumeLeftPress();
      } else if (down(touch, "touch-down", c.position)) {
        owner_ = Owner::Touch;
        if (onTouchButton(touch, c.position)) devices.consumeLeftPress();
      } else {
        owner_ = Owner::None;
      }
    } else {
      if (owner_ == Owner::Ui) up(ui, "ui-up", c.position);
      if (owner_ == Owner::Touch) up(touch, "touch-up", c.position);
      owner_ = Owner::None;
    }
    // Kept for presses and releases too, so a press with no movement after it sends no move call.
    lastPoint_ = c.position;
  }
  // Drags (sliders, the look pad) follow the cursor while the press lasts.
  if (owner_ != Owner::None && devices.leftHeld() && !(devices.cursor() == lastPoint_)) {
    if (owner_ == Owner::Ui) move(ui, "ui-move", devices.cursor());
    else move(touch, "touch-move", devices.cursor());
    lastPoint_ = devices.cursor();
  }
}

// Relies on pointerDown having run for this point: a button counts only when it is already held
// and its rectangle contains the point.
bool PointerRouter::onTouchButton(const engine::TouchControls& touch, engine::Vec2 point) {
  for (const auto& b : touch.buttons())
    if (touch.isHeld(b.name) && touch.pixelRect(b.area).contains(point)) return true;
  return false;
}

}  // namespace app
