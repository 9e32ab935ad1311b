#pragma once
// A tappable UI element. Taps reach it through the UiSystem (the front end, tests) or directly
// through click().

#include <string>

#include "engine/behaviour.h"
#include "engine/event.h"

namespace engine {

class Button : public Behaviour {
 public:
  Button() = default;
  // A copy keeps its settings; listeners belong to the original.
  Button(const Button& other) : Behaviour(other), interactable(other.interactable), clickSound(other.clickSound) {}

  // A non-interactable button still takes (and swallows) taps but does nothing.
  bool interactable = true;
  Event<> onClick;
  // Played flat when the button fires; empty: silent.
  std::string clickSound = "ui_click";

  // Fires onClick when interactable, enabled and active in hierarchy; returns whether it fired.
  bool click();
};

}  // namespace engine
