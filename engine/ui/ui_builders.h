#pragma once
// Helpers for scene builders and tests: UI objects with their layout and components in one call.
// `box` is the element's top-left corner inside its parent and its size, in canvas units.

#include <string>

#include "engine/ui/ui_system.h"

namespace engine::ui {

struct Box {
  float x = 0, y = 0, width = 100, height = 100;
};

Ref<Canvas> createCanvas(World& world, std::string name, int sortOrder = 0,
                         Vec2 referenceResolution = {1280, 720});
// An object with a UiRect filling its parent, and nothing else (groups).
Ref<GameObject> createGroup(World& world, std::string name, const Ref<GameObject>& parent);
// A panel: an Image.
Ref<Image> createPanel(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                       Color color = {0, 0, 0, 0.6f});
Ref<Image> createImage(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                       std::string sprite, Color color = Color::white());
Ref<Text> createText(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                     std::string text, int fontSize = 24, Color color = Color::white());
// A button with an Image and a child "Text" label filling it (no label when `label` is empty).
Ref<Button> createButton(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                         std::string label = {}, std::string sprite = {});
// A slider with an Image track and child "Fill" (horizontal fill) and "Handle" images.
Ref<Slider> createSlider(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                         float minValue = 0, float maxValue = 1, bool wholeNumbers = false);

}  // namespace engine::ui
