#pragma once
// Mouse and keyboard to the engine's named inputs. GLFW callbacks collect events between frames;
// apply() writes them into engine::Input once per frame, before the world's frame runs.
//
// Mouse X / Mouse Y: cursor movement this frame, 0.1 per pixel (right and up positive).
// Mouse ScrollWheel: 0.1 per wheel notch this frame; the + and - keys give the same.
// Tab frees or captures the cursor (captured: look without the cursor leaving the window).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/headless/device_events.h"
#include "engine/input.h"
#include "engine/math.h"

struct GLFWwindow;

namespace app {

struct KeyBinding {
  int glfwKey;
  const char* name;  // engine::Input button/key name
};
// Every key the game reads, with the names it reads them by.
const std::vector<KeyBinding>& keyBindings();

class DeviceInput {
 public:
  void attach(GLFWwindow* window);
  // Writes this frame's device state into `input`; clears per-frame motion and wheel. Each write
  // goes to `log` as well (a recording).
  void apply(engine::Input& input, DeviceEventLog log = {});

  // Mouse clicks in screen pixels (origin top-left) since the last apply, for the UI hit tests.
  struct Click {
    engine::Vec2 position;
    bool down;
    int button;  // 0 left, 1 right
  };
  std::vector<Click> takeClicks() { return std::move(clicks_); }
  engine::Vec2 cursor() const { return cursor_; }
  bool leftHeld() const { return leftHeld_; }
  // Set by the UI pass when a press landed on a button or slider: that press does not fire.
  void consumeLeftPress() { leftConsumed_ = true; }

  // Right-button presses and wheel notches (up positive) since the last call; they steer the
  // scope through its zoom slider.
  int takeScopePresses() { return std::exchange(scopePresses_, 0); }
  int takeEscapePresses() { return std::exchange(escapePresses_, 0); }
  float takeZoomNotches() { return std::exchange(zoomNotches_, 0.0f); }

  // Callbacks (public for the C trampolines).
  void onCursor(double x, double y);
  void onButton(int button, int action);
  void onScroll(double dy);
  void onKey(int key, int action);
  void onFocus(bool focused);

 private:
  GLFWwindow* window_ = nullptr;
  engine::Vec2 cursor_;
  engine::Vec2 motion_;
  bool haveCursor_ = false;
  float scroll_ = 0;
  int scopePresses_ = 0;
  int escapePresses_ = 0;
  float zoomNotches_ = 0;
  bool leftHeld_ = false, rightHeld_ = false, leftConsumed_ = false;
  bool captured_ = false;
  bool lookWritten_ = false;  // the look axes hold mouse motion that must be cleared on release
  std::vector<Click> clicks_;
  std::vector<int> pulses_;  // keys pressed and released between two frames still count once
  // What this device last wrote per name. Buttons are written only when the device's own state
  // changes, so a touch control holding the same name is not overwritten every frame.
  std::map<std::string, bool, std::less<>> written_;
  float lastHorizontal_ = 0, lastVertical_ = 0;
  void write(engine::Input& input, const std::string& name, bool held, DeviceEventLog& log);
};

}  // namespace app
