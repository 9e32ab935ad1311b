/*
 * Gathers GLFW events into totals, flags and lists, then turns them into named buttons and axes
 * once a frame. Callbacks only add to this state; apply() reads it, together with the keys held at
 * that moment, and clears the motion, wheel and key pulses it used. Clicks, scope presses, Escape
 * presses and zoom notches wait for their own take calls instead. A press claimed through
 * consumeLeftPress() must be claimed before apply() to keep it from firing.
 */
#include "app/window/device_input.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace app {

namespace {
constexpr float kMouseAxisPerPixel = 0.1f;
constexpr float kScrollPerNotch = 0.1f;

DeviceInput* self(GLFWwindow* w) { return static_cast<DeviceInput*>(glfwGetWindowUserPointer(w)); }
}  // namespace

// The relation runs both ways: Space feeds two names, and both Shift keys feed one. apply()
// handles either case.
const std::vector<KeyBinding>& keyBindings() {
  static const std::vector<KeyBinding> b{
      {GLFW_KEY_SPACE, "Jump"},          {GLFW_KEY_SPACE, "Space"},
      {GLFW_KEY_LEFT_SHIFT, "LeftShift"}, {GLFW_KEY_RIGHT_SHIFT, "LeftShift"},
      {GLFW_KEY_LEFT_CONTROL, "LeftControl"}, {GLFW_KEY_RIGHT_CONTROL, "LeftControl"},
      {GLFW_KEY_R, "R"}, {GLFW_KEY_Q, "Q"}, {GLFW_KEY_Z, "Z"}, {GLFW_KEY_X, "X"},
      {GLFW_KEY_C, "C"}, {GLFW_KEY_V, "V"}, {GLFW_KEY_E, "E"}, {GLFW_KEY_F, "F"},
      {GLFW_KEY_ESCAPE, "Escape"}, {GLFW_KEY_ENTER, "Return"}};
  return b;
}

void DeviceInput::attach(GLFWwindow* window) {
  window_ = window;
  // The window keeps a bare pointer to this object, so the object must stay at its address while
  // callbacks can arrive.
  glfwSetWindowUserPointer(window, this);
  glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) { self(w)->onCursor(x, y); });
  glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int b, int a, int) { self(w)->onButton(b, a); });
  glfwSetScrollCallback(window, [](GLFWwindow* w, double, double dy) { self(w)->onScroll(dy); });
  glfwSetKeyCallback(window, [](GLFWwindow* w, int k, int, int a, int) { self(w)->onKey(k, a); });
  glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int f) { self(w)->onFocus(f != 0); });
}

void DeviceInput::onCursor(double x, double y) {
  engine::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
  // The first position after a start or a capture change only sets the reference point. After
  // that, a move from x = 100 to x = 130 adds 30, which becomes 3.0 on the axis.
  if (haveCursor_) motion_ = motion_ + (p - cursor_);
  cursor_ = p;
  haveCursor_ = true;
}

void DeviceInput::onButton(int button, int action) {
  bool down = action == GLFW_PRESS;
  if (button == GLFW_MOUSE_BUTTON_LEFT) {
    leftHeld_ = down;
    // Each new press starts unclaimed, so a click on a button does not silence the next shot.
    if (down) leftConsumed_ = false;
    clicks_.push_back({cursor_, down, 0});
  } else if (button == GLFW_MOUSE_BUTTON_RIGHT) {
    rightHeld_ = down;
    if (down) ++scopePresses_;
    clicks_.push_back({cursor_, down, 1});
  }
}

void DeviceInput::onScroll(double dy) {
  // Two totals are kept because they are emptied at different times: one notch adds 0.1 here for
  // apply() and 1 to zoomNotches_ for takeZoomNotches().
  scroll_ += static_cast<float>(dy) * kScrollPerNotch;
  zoomNotches_ += static_cast<float>(dy);
}

void DeviceInput::onKey(int key, int action) {
  if (action == GLFW_PRESS) pulses_.push_back(key);
  // Key repeats stop here as well as releases, so holding + zooms one step.
  if (action != GLFW_PRESS) return;
  if (key == GLFW_KEY_ESCAPE) ++escapePresses_;
  if (key == GLFW_KEY_TAB && window_) {
    captured_ = !captured_;
    glfwSetInputMode(window_, GLFW_CURSOR, captured_ ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
    haveCursor_ = false;  // no jump in the look when the cursor mode changes
  }
  if (key == GLFW_KEY_EQUAL || key == GLFW_KEY_KP_ADD) scroll_ += kScrollPerNotch, zoomNotches_ += 1;
  if (key == GLFW_KEY_MINUS || key == GLFW_KEY_KP_SUBTRACT) scroll_ -= kScrollPerNotch, zoomNotches_ -= 1;
}

void DeviceInput::onFocus(bool focused) {
  if (!focused && captured_ && window_) {
    captured_ = false;
    glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
  }
  // Makes the next apply() release Fire1 and Fire2 even if the mouse button is still down.
  if (!focused) leftHeld_ = rightHeld_ = false;
}

void DeviceInput::apply(engine::Input& input, DeviceEventLog log) {
  auto setAxis = [&](const char* name, float value) {
    input.setAxis(name, value);
    log.axis(name, value);
  };
  // The mouse turns the view only while the cursor is captured; a free cursor looks only by
  // dragging the look pad, which the pointer router writes to the same axes.
  if (captured_) {
    setAxis("Mouse X", motion_.x * kMouseAxisPerPixel);
    // Screen Y grows downwards, so the sign is turned to make upward motion positive.
    setAxis("Mouse Y", -motion_.y * kMouseAxisPerPixel);
    lookWritten_ = true;
  } else if (lookWritten_) {
    setAxis("Mouse X", 0.0f);
    setAxis("Mouse Y", 0.0f);
    lookWritten_ = false;
  }
  setAxis("Mouse ScrollWheel", scroll_);
  motion_ = {};
  scroll_ = 0;

  auto held = [&](int key) { return window_ && glfwGetKey(window_, key) == GLFW_PRESS; };
  // Opposite keys held together cancel to 0.
  float h = (held(GLFW_KEY_D) || held(GLFW_KEY_RIGHT) ? 1.0f : 0.0f) - (held(GLFW_KEY_A) || held(GLFW_KEY_LEFT) ? 1.0f : 0.0f);
  float v = (held(GLFW_KEY_W) || held(GLFW_KEY_UP) ? 1.0f : 0.0f) - (held(GLFW_KEY_S) || held(GLFW_KEY_DOWN) ? 1.0f : 0.0f);
  // Written only on a change, so a value another control put on the axis survives while the keys
  // are idle.
  if (h != lastHorizontal_) setAxis("Horizontal", h);
  if (v != lastVertical_) setAxis("Vertical", v);
  lastHorizontal_ = h;
  lastVertical_ = v;

  // Several keys may back one name (both shifts): the name is held when any of them is.
  std::vector<std::pair<const char*, bool>> names;
  for (const auto& b : keyBindings()) {
    bool down = held(b.glfwKey);
    auto it = std::find_if(names.begin(), names.end(), [&](auto& n) { return std::string_view(n.first) == b.name; });
    if (it == names.end()) names.emplace_back(b.name, down);
    else it->second = it->second || down;
  }
  for (auto& [name, down] : names) write(input, name, down, log);
  // A tap shorter than a frame would be lost between two snapshots.
  for (int key : pulses_)
    for (const auto& b : keyBindings())
      if (b.glfwKey == key && !held(key)) {
        // Reached only for a key that is already up again; one still down was written as held
        // above.
        input.pulseButton(b.name);
        log.pulse(b.name);
      }
  pulses_.clear();

  // A claimed press reads as not held until the button is pressed anew, however long it stays
  // down.
  write(input, "Fire1", leftHeld_ && !leftConsumed_, log);
  write(input, "Fire2", rightHeld_, log);
}

void DeviceInput::write(engine::Input& input, const std::string& name, bool held, DeviceEventLog& log) {
  auto it = written_.find(name);
  // A name not yet written is sent once even when it is up, which gives the input and the log a
  // starting state.
  if (it != written_.end() && it->second == held) return;
  input.setButton(name, held);
  log.button(name, held);
  written_[name] = held;
}

}  // namespace app
