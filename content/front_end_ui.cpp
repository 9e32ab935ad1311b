/*
 * Builds the common pieces of a menu screen with the engine's UI builders, then adjusts what they
 * return: anchors, colours, click sound and whether a text takes taps. A screen starts from
 * makeScreen, whose frame serves as the parent for labels, buttons and panels, while modal and
 * loadingPanel hang from the canvas so that their shade can cover all of it. Both of those come
 * back inactive, and the caller shows them by activating the returned root. No state is kept here
 * between calls.
 */
#include "content/front_end_ui.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace content::ui {

void centreIn(const Ref<GameObject>& o, float width, float height) {
  auto r = o->getComponent<engine::UiRect>();
  if (!r) r = o->addComponent<engine::UiRect>();
  // With both anchors and the pivot at the middle, a zero position means the parent's centre, so
  // the box stays centred whatever size the parent takes.
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = {0, 0};
  r->sizeDelta = {width, height};
}

Screen makeScreen(engine::World& w, const std::string& name, Color backdrop, int sortOrder) {
  auto canvas = engine::ui::createCanvas(w, name, sortOrder);
  canvas->matchWidthOrHeight = 1.0f;
  Screen s;
  s.canvas = canvas->gameObject();
  // A backdrop with zero alpha makes no panel at all. Otherwise it is created before the frame, so
  // the frame is drawn over it.
  if (backdrop.a > 0) {
    auto back = engine::ui::createPanel(w, "Backdrop", s.canvas, {0, 0, 1, 1}, backdrop);
    back->gameObject()->getComponent<engine::UiRect>()->stretch();
  }
  s.frame = engine::ui::createGroup(w, "Frame", s.canvas);
  centreIn(s.frame, 1280, 720);
  return s;
}

Ref<engine::Text> label(engine::World& w, const std::string& name, const Ref<GameObject>& parent, Box box,
                        const std::string& text, int size, Color colour, engine::TextAlign align) {
  auto t = engine::ui::createText(w, name, parent, box, text, size, colour);
  t->alignment = align;
  // A text must not catch a tap meant for the control it lies on.
  t->raycastTarget = false;
  return t;
}

Ref<engine::Button> button(engine::World& w, const std::string& name, const Ref<GameObject>& parent, Box box,
                           const std::string& text, const std::shared_ptr<engine::Behaviour>& owner,
                           std::function<void()> call, Color colour, int size) {
  auto b = engine::ui::createButton(w, name, parent, box, text);
  // The screens play their own click (on their audio source, as each operation says).
  b->clickSound.clear();
  if (auto img = b->getComponent<engine::Image>()) img->color = colour;
  if (auto t = b->getComponentInChildren<engine::Text>()) {
    t->fontSize = size;
    // Dark ink on light buttons, white on dark ones.
    const float luminance = 0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b;
    // kButton gives about 0.30 and gets white ink; kAccent gives about 0.60 and gets dark ink.
    t->color = luminance > 0.45f ? Color{0.08f, 0.08f, 0.08f, 1} : Color::white();
  }
  // Without an owner or a call the button is still built, but tapping it runs nothing from here.
  if (owner && call) b->onClick.listen(owner, std::move(call));
  return b;
}

Ref<GameObject> panel(engine::World& w, const std::string& name, const Ref<GameObject>& parent, Box box,
                      Color colour) {
  return engine::ui::createPanel(w, name, parent, box, colour)->gameObject();
}

Modal modal(engine::World& w, const std::string& name, const Ref<GameObject>& canvas, float width, float height) {
  Modal m;
  m.root = engine::ui::createPanel(w, name, canvas, {0, 0, 1, 1}, {0, 0, 0, 0.6f})->gameObject();
  // Stretching replaces the unit box passed above, which is only a placeholder.
  m.root->getComponent<engine::UiRect>()->stretch();
  m.card = panel(w, name + "Card", m.root, {0, 0, width, height}, {0.12f, 0.16f, 0.13f, 0.98f});
  centreIn(m.card, width, height);
  m.root->setActive(false);
  return m;
}

Ref<GameObject> loadingPanel(engine::World& w, const Ref<GameObject>& canvas, const std::string& name) {
  auto p = engine::ui::createPanel(w, name, canvas, {0, 0, 1, 1}, {0, 0, 0, 0.92f})->gameObject();
  p->getComponent<engine::UiRect>()->stretch();
  auto t = label(w, "LoadingText", p, {0, 0, 400, 60}, "Loading...", 40, kGold);
  centreIn(t->gameObject(), 400, 60);
  p->setActive(false);
  return p;
}

}  // namespace content::ui
