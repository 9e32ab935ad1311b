#include "app/window/pointer_router.h"

#include "engine/ui/ui_system.h"

namespace app {

namespace {
constexpr int kMousePointer = 0;
}

void PointerRouter::route(engine::World& world, DeviceInput& devices) {
  auto& ui = engine::UiSystem::of(world);
  for (const auto& c : devices.takeClicks()) {
    if (c.button != 0) continue;
    if (c.down) {
      uiHasPointer_ = ui.pointerDown(kMousePointer, c.position);
      if (uiHasPointer_) devices.consumeLeftPress();
    } else if (uiHasPointer_) {
      ui.pointerUp(kMousePointer, c.position);
      uiHasPointer_ = false;
    }
    lastPoint_ = c.position;
  }
  // Slider drags follow the cursor while the press lasts.
  if (uiHasPointer_ && devices.leftHeld() && !(devices.cursor() == lastPoint_)) {
    ui.pointerMove(kMousePointer, devices.cursor());
    lastPoint_ = devices.cursor();
  }
}

}  // namespace app
