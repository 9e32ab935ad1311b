/*
 * Holds named buttons and axes in two layers: the setters change raw state, and the getters read
 * what snapshot() last took from it. A write therefore stays invisible to the getters until the
 * next snapshot. A name that was never written reads as not held, or as 0 for an axis.
 */
#include "engine/input.h"

namespace engine {

void Input::setButton(std::string_view name, bool held) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
  it->second.raw = held;
}

void Input::pulseButton(std::string_view name) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
  it->second.pulse = true;
}

void Input::setAxis(std::string_view name, float value) {
  auto it = rawAxes_.find(name);
  if (it == rawAxes_.end()) rawAxes_.emplace(std::string(name), value);
  else it->second = value;
}

// Touches raw state only: a button held at the last snapshot reads as held until the next one,
// which then reports its release.
void Input::clear() {
  for (auto& [_, b] : buttons_) b.raw = b.pulse = false;
  for (auto& [_, v] : rawAxes_) v = 0.0f;
}

void Input::snapshot() {
  for (auto& [_, b] : buttons_) {
    b.wasHeld = b.held;
    // A pulse with raw false gives down at this snapshot and up at the next.
    b.held = b.raw || b.pulse;
    b.pulse = false;
  }
  for (auto& [k, v] : rawAxes_) axes_[k] = v;
}

bool Input::getButton(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held;
}
bool Input::getButtonDown(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held && !it->second.wasHeld;
}
bool Input::getButtonUp(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && !it->second.held && it->second.wasHeld;
}
float Input::getAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

}  // namespace engine
