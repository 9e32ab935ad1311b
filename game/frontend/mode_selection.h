#pragma once
// The mode screen: Survival, Hunter or Campaign, each with its picture and description; confirming
// goes on to the level screen (Campaign) or straight into the mission. The choice outlives the
// screen: the last behaviour created stays in `instance`, and its `modeType` stays readable after
// the mode screen's scene is unloaded.

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class ModeSelection : public engine::Behaviour {
 public:
  enum ModeType : int { Survival = 0, Hunter = 1, Campaign = 2 };

  struct SelectedModes {
    std::string modeImage;  // picture
    std::string modeDesc;
  };

  // The behaviour created last. Its fields may be read whether or not its scene is still loaded;
  // `if (instance)` asks the separate question of whether it is still alive in a loaded scene.
  static inline engine::Ref<ModeSelection> instance;

  ModeType modeType = Campaign;
  std::vector<engine::Ref<engine::GameObject>> selectImages;  // highlight per mode value
  engine::Ref<engine::Image> modeImage;
  engine::Ref<engine::Text> modeDescription;
  std::vector<SelectedModes> selectedModes;  // per mode value
  engine::Ref<engine::GameObject> Loading;
  std::string buttonSound;

  // Records itself as `instance`, starting again from Campaign.
  void awake() override;
  void start() override;

  void SelectSurvivalMode();
  void SelectHunterMode();
  void SelectCampaign();
  void Select();
  void BackBtn();
  void PlayButtonSound();

  // The selected mode: `modeType` of `instance`, alive or not; Campaign when no mode screen has
  // been created in this run.
  static ModeType Selected();

 private:
  void choose(ModeType mode);
  void highlight(ModeType mode);
  void clickTwice();
};
