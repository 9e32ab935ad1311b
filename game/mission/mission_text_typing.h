#pragma once
// The briefing panel of the gameplay scene: the chosen level's story in Campaign, a fixed line in
// Hunter and Survival. Its confirmation (`ok`) sets time running and starts the level; the panel
// then removes itself.

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/text.h"

class MissionTextTyping : public engine::Behaviour {
 public:
  static constexpr const char* kHunterLine =
      "Hunt all the dinosaurs shown in the <color=blue>objectives</color>";
  static constexpr const char* kSurvivalLine =
      "Try to survive from the attacking dinosaurs for the longest time possible";

  // The briefing text; colour mark-up allowed.
  engine::Ref<engine::Text> txt;
  // One story per Campaign level; entry k - 1 belongs to level k.
  std::vector<std::string> story;

  void awake() override;
  // The confirm button.
  void ok();

 private:
  engine::Routine TypeStory(std::string text);
};
