#pragma once
// Layout helpers shared by the front-end screens. Each screen is laid out on a 1280 x 720 frame
// centred on a canvas that follows the screen's height, so wider screens (20:9) add margin at the
// sides and nothing is cut off; backdrops stretch to the whole screen.

#include <functional>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builders.h"
#include "engine/world.h"

namespace content::ui {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::ui::Box;

inline constexpr Color kBackdrop{0.07f, 0.09f, 0.08f, 1.0f};
inline constexpr Color kPanel{0.1f, 0.13f, 0.11f, 0.94f};
inline constexpr Color kButton{0.24f, 0.34f, 0.27f, 1.0f};
inline constexpr Color kAccent{0.86f, 0.55f, 0.14f, 1.0f};
inline constexpr Color kGold{0.95f, 0.8f, 0.3f, 1.0f};
inline constexpr Color kDim{0.6f, 0.64f, 0.6f, 1.0f};
inline constexpr Color kWarning{1.0f, 0.45f, 0.3f, 1.0f};

struct Screen {
  Ref<GameObject> canvas;
  Ref<GameObject> frame;  // 1280 x 720, centred
};

// A canvas with a full-screen backdrop and the centred frame. `sortOrder` above the gameplay HUD
// when the screen is an overlay.
Screen makeScreen(engine::World& w, const std::string& name, Color backdrop = kBackdrop, int sortOrder = 0);

// A box centred in its parent.
void centreIn(const Ref<GameObject>& o, float width, float height);

Ref<engine::Text> label(engine::World& w, const std::string& name, const Ref<GameObject>& parent, Box box,
                        const std::string& text, int size = 28, Color colour = Color::white(),
                        engine::TextAlign align = engine::TextAlign::MiddleCenter);

// A button named after the operation it calls (scripts tap it by that name), coloured, with its
// label; `owner` is the behaviour whose life bounds the listener. The button itself is silent:
// the screens' operations play the click.
Ref<engine::Button> button(engine::World& w, const std::string& name, const Ref<GameObject>& parent, Box box,
                           const std::string& text, const std::shared_ptr<engine::Behaviour>& owner,
                           std::function<void()> call, Color colour = kButton, int size = 28);

Ref<GameObject> panel(engine::World& w, const std::string& name, const Ref<GameObject>& parent, Box box,
                      Color colour = kPanel);

// A modal panel: a shade over the whole screen that takes every tap, with a centred card.
struct Modal {
  Ref<GameObject> root;  // hide/show this
  Ref<GameObject> card;
};
Modal modal(engine::World& w, const std::string& name, const Ref<GameObject>& canvas, float width, float height);

// "Loading..." over everything, hidden.
Ref<GameObject> loadingPanel(engine::World& w, const Ref<GameObject>& canvas, const std::string& name = "Loading");

}  // namespace content::ui
