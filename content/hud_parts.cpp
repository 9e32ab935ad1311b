/*
 * Keeps small pieces of the HUD in step with live state by polling it, without callbacks from the
 * game. The notice timer, ring count and zoom marks each remember the last value they handled and
 * redo their work only when it differs. The slider's fill and handle are instead rewritten on
 * every update. The help text is written only on enable, from the input mode at that moment.
 */
#include "content/hud_parts.h"

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builders.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "game/mission/trigger.h"

namespace content {

void HideAfterShown::onEnable() {
  shownAt_ = world().time().time;
  // Takes the current text as the baseline, so the first update does not mistake it for a change.
  auto text = engine::textInside(go());
  lastText_ = text ? text->text() : std::string();
}

void HideAfterShown::update() {
  auto text = engine::textInside(go());
  const std::string now = text ? text->text() : std::string();
  // Only different text restarts the wait; writing the same string again does not. With 1.5
  // seconds, a change at 10.0 hides the object at 11.5.
  if (now != lastText_) {
    lastText_ = now;
    shownAt_ = world().time().time;
  }
  if (world().time().time - shownAt_ >= seconds) go().setActive(false);
}

std::string RingCountText::describe(int collected) {
  return "Rings  " + std::to_string(collected) + "/" + std::to_string(trigger::kRingsToWin);
}

void RingCountText::update() {
  if (!counter || !text) return;
  auto rings = counter->getComponent<trigger>();
  // `shown_` starts at -1, so a count of 0 is still written the first time.
  if (!rings || rings->ringcount == shown_) return;
  shown_ = rings->ringcount;
  text->setText(describe(shown_));
}

namespace {
constexpr float kHandleHeight = 26.0f;  // canvas units
constexpr float kMarkOverhang = 10.0f;  // how far a step mark reaches past the track on each side
}  // namespace

// Rebuilds the whole set of marks for the slider's current maximum. Recording that maximum in
// `marksFor_` stops `update` from calling this again until the range changes.
void ZoomSliderLook::makeMarks(const engine::Slider& slider) {
  marksFor_ = slider.maxValue();
  auto& w = world();
  if (marks_) w.destroy(marks_);
  // Beside the slider rather than under it: the marks and their numbers reach past the track, and
  // a slider's children are the parts it draws itself.
  auto marks = engine::ui::createGroup(w, "ZoomMarks", go().parent());
  // The group takes the slider's own rectangle, so the marks' anchors below are fractions of the
  // track.
  if (auto own = getComponent<engine::UiRect>()) {
    auto& r = *marks->getComponent<engine::UiRect>();
    r.anchorMin = own->anchorMin;
    r.anchorMax = own->anchorMax;
    r.pivot = own->pivot;
    r.anchoredPosition = own->anchoredPosition;
    r.sizeDelta = own->sizeDelta;
  }
  marks_ = marks;
  // A fractional maximum gets marks for its whole steps only: 4.5 gives four, the last at 4 / 4.5,
  // about 0.89 of the track.
  const int steps = static_cast<int>(std::floor(slider.maxValue()));
  for (int k = 1; k <= steps; ++k) {
    const float t = slider.maxValue() > 0.0f ? static_cast<float>(k) / slider.maxValue() : 0.0f;
    auto mark = engine::ui::createImage(w, "Mark" + std::to_string(k), marks, {0, 0, 10, 2}, "",
                                        engine::Color{1, 1, 1, 0.85f});
    mark->raycastTarget = false;
    auto& r = *mark->getComponent<engine::UiRect>();
    // Anchor y falls as the step rises: with a maximum of 4, step 1 sits at 0.75 and step 4 at 0.
    r.anchorMin = {0.0f, 1.0f - t};
    r.anchorMax = {1.0f, 1.0f - t};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    // The anchors span the track's width, so this width is added to it: 20 extra units, 10 on each
    // side.
    r.sizeDelta = {2 * kMarkOverhang, 3};
    auto label = engine::ui::createText(w, "Step" + std::to_string(k), marks, {0, 0, 30, 24}, std::to_string(k), 18);
    label->raycastTarget = false;
    auto& lr = *label->getComponent<engine::UiRect>();
    lr.anchorMin = lr.anchorMax = {1.0f, 1.0f - t};
    lr.pivot = {0.0f, 0.5f};
    // Starts the number 4 units beyond the end of its mark.
    lr.anchoredPosition = {kMarkOverhang + 4, 0};
    lr.sizeDelta = {30, 24};
  }
}

void ZoomSliderLook::update() {
  auto slider = getComponent<engine::Slider>();
  if (!slider) return;
  if (slider->maxValue() != marksFor_) makeMarks(*slider);
  const float t = slider->normalizedValue();
  if (auto fill = go().findChild("Fill")) {
    if (auto image = fill->getComponent<engine::Image>()) {
      image->fillMethod = engine::FillMethod::Vertical;
      image->fillOrigin = 0;
      image->setFillAmount(t);
    }
  }
  if (auto handle = go().findChild("Handle")) {
    if (auto r = handle->getComponent<engine::UiRect>()) {
      // Uses the same 1 - t mapping as the marks, so handle and marks share one scale.
      r->anchorMin = {0.0f, 1.0f - t};
      r->anchorMax = {1.0f, 1.0f - t};
      r->pivot = {0.5f, 0.5f};
      r->anchoredPosition = {0, 0};
      r->sizeDelta = {12, kHandleHeight};
    }
  }
}

std::string ControlsHelpText::describe(bool mouseAndKeyboard) {
  if (mouseAndKeyboard)
    return "Mouse: look around (Tab captures the cursor, Tab again frees it).\n"
           "Left button: fire.  Right button: raise or lower the scope.\n"
           "Wheel or + and -: zoom one step; the slider on the left shows the step.\n"
           "Hold Shift: hold your breath to steady the scope.\n"
           "R: reload.  Q: next rifle.  Z X C V: move the aim offset.\n"
           "Escape or II: pause.  Take out every target on the cards at the top.";
  return "Drag the right of the screen to look around.\n"
         "Fire: shoot.  Scope: raise or lower the scope.\n"
         "Drag the slider on the left to zoom; each mark is one step.\n"
         "Hold Breath to steady the scope.  Reload and Rifle on the left.\n"
         "II: pause.  Take out every target on the cards at the top.";
}

void ControlsHelpText::onEnable() {
  if (auto text = getComponent<engine::Text>()) text->setText(describe(world().input().mouseAndKeyboard));
}

}  // namespace content
