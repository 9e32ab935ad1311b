#pragma once
// Named inputs: axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y"), buttons ("Fire1", "Fire2",
// "Jump") and keys ("LeftShift", "LeftControl", "R", "Q", "Z", "X", "C", "V", "Space", "Escape").
// Devices, the touch controls and test scripts write the raw state; the world takes a snapshot once
// per frame, after the physics steps, from which "pressed" and "released" are this frame's edges.

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Input {
 public:
  // Raw state, written by devices and scripts at any time.
  void setButton(std::string_view name, bool held);
  void setAxis(std::string_view name, float value);
  // Held for exactly one snapshot.
  void pulseButton(std::string_view name);
  void clear();

  // This frame's snapshot. Keys and buttons share one namespace.
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;
  bool getKey(std::string_view name) const { return getButton(name); }
  bool getKeyDown(std::string_view name) const { return getButtonDown(name); }
  bool getKeyUp(std::string_view name) const { return getButtonUp(name); }
  float getAxis(std::string_view name) const;

  void snapshot();

  // The devices in the player's hands: true where a mouse and keyboard drive the game (the desktop
  // window), false on a touch screen and in headless runs. Help texts follow it.
  bool mouseAndKeyboard = false;

 private:
  struct Button {
    bool raw = false;
    bool pulse = false;
    bool held = false;
    bool wasHeld = false;
  };
  std::map<std::string, Button, std::less<>> buttons_;
  std::map<std::string, float, std::less<>> rawAxes_;
  std::map<std::string, float, std::less<>> axes_;
};

}  // namespace engine
