/*
 * Keeps the chosen game mode and leads on from it. A choice plays the click, stores the mode and
 * refreshes the highlight, picture and description; Select then picks the next scene from the
 * stored mode. A mode's number is also its index into the highlight and description lists, so both
 * must follow the order of the enum.
 */
#include "game/frontend/mode_selection.h"

#include "engine/world.h"
#include "game/frontend/screen_helpers.h"

void ModeSelection::awake() {
  modeType = Campaign;
  instance = self<ModeSelection>();
}

void ModeSelection::start() { highlight(Campaign); }

ModeSelection::ModeType ModeSelection::Selected() {
  return instance.assigned() ? instance->modeType : Campaign;
}

void ModeSelection::highlight(ModeType mode) {
  // For Hunter, which is 1, entry 1 is shown and the others are hidden.
  for (std::size_t i = 0; i < selectImages.size(); ++i) frontend::show(selectImages[i], static_cast<int>(i) == mode);
}

void ModeSelection::clickTwice() {
  PlayButtonSound();
  if (auto source = getComponent<engine::AudioSource>(); source && !buttonSound.empty())
    source->playOneShot(buttonSound, 1.0f);
}

void ModeSelection::choose(ModeType mode) {
  clickTwice();
  modeType = mode;
  highlight(mode);
  const auto i = static_cast<std::size_t>(mode);
  // A mode without an entry is still chosen; the picture and text then stay as they were.
  if (i < selectedModes.size()) {
    if (modeImage) modeImage->sprite = selectedModes[i].modeImage;
    frontend::write(modeDescription, selectedModes[i].modeDesc);
  }
}

void ModeSelection::SelectSurvivalMode() { choose(Survival); }
void ModeSelection::SelectHunterMode() { choose(Hunter); }
void ModeSelection::SelectCampaign() { choose(Campaign); }

void ModeSelection::Select() {
  clickTwice();
  frontend::show(Loading, true);
  world().prefs().setInt("Cutscene", 1);
  world().loadScene(modeType == Campaign ? "LevelSelection" : "GameplayScene");
}

void ModeSelection::BackBtn() { world().loadScene("VehicleSelection"); }

void ModeSelection::PlayButtonSound() { frontend::click(*this, buttonSound); }
