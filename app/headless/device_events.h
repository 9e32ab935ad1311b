#pragma once
// What a window's mouse and keyboard do to the world, as events a recording keeps beside the
// script's actions, so that a window run replays exactly, in a window or headless. They are not
// script verbs (a script cannot give them); only recordings carry them.
//
//   button NAME 0|1     a device button's state (no Escape meaning: that is the `escape` event)
//   pulse NAME          a key pressed and let go between two frames
//   set-axis NAME V     an axis the devices wrote
//   screen W H          the screen size in pixels the UI lays out for
//   ui-down X Y, ui-move, ui-up        the mouse pointer on the screen-space UI (pixels, top-left)
//   touch-down X Y, touch-move, touch-up   the mouse pointer on the on-screen touch controls
//   zoom N              wheel notches stepping the scope's zoom
//   escape              the Escape key's pause and resume
// The second number of a two-number event is kept in the action's name, as exact hexadecimal text.

#include <string>
#include <vector>

#include "app/headless/script.h"
#include "engine/math.h"
#include "engine/world.h"

namespace app {

// Collects device events for one frame when `out` is set; costs nothing otherwise.
struct DeviceEventLog {
  std::vector<ScriptAction>* out = nullptr;
  double at = 0;  // the world's unscaled clock this frame, kept with each event

  void button(const std::string& name, bool held);
  void pulse(const std::string& name);
  void axis(const std::string& name, float value);
  void screen(engine::Vec2 size);
  void pointer(const char* verb, engine::Vec2 point);  // "ui-down", ..., "touch-up"
  void zoom(float notches);
  void escape();
};

// Applies one device event. False when `e` is not a device event (it is a script action); `error`
// is set for a device event whose numbers are damaged.
bool applyDeviceEvent(engine::World& world, const ScriptAction& e, std::string& error);

}  // namespace app
