/*
 * Builds the settings modal and ties its controls to a SettingsMenu behaviour on the panel's root.
 * Each control calls the behaviour through a listener, and the behaviour reaches the sliders and
 * value texts through its fields. addSettingsButton builds such a panel together with a button
 * that opens it, while applyLookSettings takes the stored preferences and puts them onto a rig's
 * first-person controller.
 */
#include "content/settings_panel.h"

#include "content/front_end_ui.h"
#include "content/rifles.h"
#include "engine/ui/slider.h"
#include "kit/first_person_controller.h"

namespace content {

engine::Ref<SettingsMenu> buildSettingsPanel(engine::World& w, const engine::Ref<engine::GameObject>& canvas) {
  using namespace content::ui;
  auto m = modal(w, "SettingsPanel", canvas, 760, 560);
  auto menu = m.root->addComponent<SettingsMenu>();
  // The behaviour lives on the panel, which starts hidden: its start() runs when first shown.
  menu->settingsPanel = m.root;
  // The listeners are registered under this shared owner and capture only the raw pointer, so they
  // count on the behaviour being alive when they run.
  auto owner = menu.shared();
  SettingsMenu* s = menu.get();
  label(w, "SettingsTitle", m.card, {0, 16, 760, 60}, "Settings", 40, kGold);

  // Top of the next row. The helpers capture it by reference, so each call places its controls at
  // the current value. Rows start at 96, 172, 248, 324 and 400; the last ends at 460, just above
  // the Done button at 476.
  float y = 96;
  auto rowLabel = [&](const char* name, const char* text) {
    label(w, name, m.card, {40, y, 300, 60}, text, 28, Color::white(), engine::TextAlign::MiddleLeft);
  };
  auto slider = [&](const char* name, float lo, float hi, std::function<void(float)> set) {
    auto sl = engine::ui::createSlider(w, name, m.card, {340, y + 16, 260, 28}, lo, hi, true);
    sl->onValueChanged.listen(owner, std::move(set));
    return sl;
  };
  rowLabel("SensitivityLabel", "Look sensitivity");
  menu->sensitivitySlider = slider("SetSensitivity", GameSettings::kMinSensitivity, GameSettings::kMaxSensitivity,
                                   [s](float v) { s->SetSensitivity(v); });
  menu->sensitivityText = label(w, "sensitivityText", m.card, {620, y, 110, 60}, "100%", 28);
  y += 76;
  rowLabel("VolumeLabel", "Volume");
  menu->volumeSlider = slider("SetVolume", 0, 100, [s](float v) { s->SetVolume(v); });
  menu->volumeText = label(w, "volumeText", m.card, {620, y, 110, 60}, "100%", 28);
  y += 76;
  // Unlike the slider rows, a toggle row moves `y` on by itself. It returns the empty caption on
  // the button for the menu to keep.
  auto toggle = [&](const char* name, const char* text, const char* op, std::function<void()> call) {
    rowLabel(name, text);
    auto b = button(w, op, m.card, {440, y + 4, 200, 52}, "", owner, std::move(call));
    b->clickSound = "ui_click";  // the settings operations play none of their own
    auto t = label(w, std::string(op) + "Text", b->gameObject(), {0, 0, 200, 52}, "", 26);
    y += 76;
    return t;
  };
  menu->invertText = toggle("InvertLabel", "Invert look", "ToggleInvert", [s] { s->ToggleInvert(); });
  menu->qualityText = toggle("QualityLabel", "Graphics quality", "NextQuality", [s] { s->NextQuality(); });
  menu->tapSkipText =
      toggle("TapSkipLabel", "Tap skips kill camera", "ToggleTapSkip", [s] { s->ToggleTapSkip(); });
  button(w, "CloseSettings", m.card, {280, 476, 200, 64}, "Done", owner, [s] { s->CloseSettings(); }, kAccent)
      ->clickSound = "ui_click";
  return menu;
}

void addSettingsButton(engine::World& w, const engine::Ref<engine::GameObject>& canvas,
                       const engine::Ref<engine::GameObject>& parent, engine::ui::Box box) {
  auto menu = buildSettingsPanel(w, canvas);
  // Owned by the panel's behaviour, so the button dies with the panel.
  ui::button(w, "OpenSettings", parent, box, "Settings", menu.shared(), [m = menu.get()] { m->OpenSettings(); });
}

void applyLookSettings(engine::World& w, const PlayerRig& rig) {
  if (!rig.root) return;
  auto motor = rig.root->getComponent<kit::FirstPersonController>();
  if (!motor) return;
  // A rig without a root or controller has been left unchanged by the checks above.
  GameSettings::load(w.prefs()).applyLook(*motor);
}

}  // namespace content
