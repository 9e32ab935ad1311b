/*
 * Turns device input into ScriptAction entries and applies such entries back to a world. The
 * DeviceEventLog methods append to the caller's vector, stamping each entry with the log's current
 * `at`, and applyDeviceEvent picks the input, screen size, UI, touch controls, scope or Escape
 * handling by verb. Both halves must agree on the verbs and on where a point's two numbers go: x
 * in the value, y as text in the name.
 */
#include "app/headless/device_events.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/headless/escape_key.h"
#include "app/headless/scope_steering.h"
#include "engine/input/touch_controls.h"
#include "engine/ui/ui_system.h"

namespace app {

namespace {

// The mouse is pointer 0 for the UI and for the touch controls alike.
constexpr int kMousePointer = 0;

std::string exactText(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
  return buf;
}

// strtod stops at the terminator of an empty string just as it does after a full number, so
// emptiness needs its own test. `out` is left alone on failure.
bool parseExactText(const std::string& s, float& out) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || !end || *end != '\0' || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace

void DeviceEventLog::button(const std::string& name, bool held) {
  if (out) out->push_back({at, "button", name, held ? 1.0f : 0.0f, 0});
}
void DeviceEventLog::pulse(const std::string& name) {
  if (out) out->push_back({at, "pulse", name, 0.0f, 0});
}
void DeviceEventLog::axis(const std::string& name, float value) {
  if (out) out->push_back({at, "set-axis", name, value, 0});
}
void DeviceEventLog::screen(engine::Vec2 size) {
  // A 1280 by 720 screen is stored with value 1280 and a name that reads back as exactly 720.
  if (out) out->push_back({at, "screen", exactText(size.y), size.x, 0});
}
void DeviceEventLog::pointer(const char* verb, engine::Vec2 point) {
  if (out) out->push_back({at, verb, exactText(point.y), point.x, 0});
}
void DeviceEventLog::zoom(float notches) {
  if (out) out->push_back({at, "zoom", "", notches, 0});
}
void DeviceEventLog::escape() {
  if (out) out->push_back({at, "escape", "", 0.0f, 0});
}

bool applyDeviceEvent(engine::World& world, const ScriptAction& e, std::string& error) {
  const std::string& v = e.verb;
  auto& input = world.input();
  if (v == "button") input.setButton(e.name, e.value != 0.0f);
  else if (v == "pulse") input.pulseButton(e.name);
  else if (v == "set-axis") input.setAxis(e.name, e.value);
  else if (v == "zoom") steerScope(world, 0, e.value);
  else if (v == "escape") escapePressed(world);
  else if (v == "screen" || v.rfind("ui-", 0) == 0 || v.rfind("touch-", 0) == 0) {
    float y = 0;
    if (!parseExactText(e.name, y) || !std::isfinite(e.value)) {
      // The result is still true: the verb belongs to the devices, so the caller reports this
      // error instead of trying the entry as a script action.
      error = "a damaged " + v + " event";
      return true;
    }
    const engine::Vec2 p{e.value, y};
    if (v == "screen") world.gui().screenSize = p;
    else if (v == "ui-down") engine::UiSystem::of(world).pointerDown(kMousePointer, p);
    else if (v == "ui-move") engine::UiSystem::of(world).pointerMove(kMousePointer, p);
    else if (v == "ui-up") engine::UiSystem::of(world).pointerUp(kMousePointer, p);
    else if (v == "touch-down") engine::TouchControls::of(world).pointerDown(kMousePointer, p);
    else if (v == "touch-move") engine::TouchControls::of(world).pointerMove(kMousePointer, p);
    else if (v == "touch-up") engine::TouchControls::of(world).pointerUp(kMousePointer, p);
    else error = "unknown device event '" + v + "'";
  } else {
    return false;
  }
  return true;
}

}  // namespace app
