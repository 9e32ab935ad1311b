#include "game/mission/mission_text_typing.h"

#include "engine/world.h"
#include "game/core/game_play.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/mode_selection.h"

void MissionTextTyping::awake() {
  switch (ModeSelection::Selected()) {
    case ModeSelection::Campaign: {
      const int levelNumber = LevelSelection::Selected();
      if (levelNumber < 1 || levelNumber > static_cast<int>(story.size())) {
        // Outside the content the scene was built with: leave rather than show a wrong briefing.
        world().log().error("Briefing: no story for Campaign level " + std::to_string(levelNumber) +
                            "; back to the main menu");
        world().loadSceneAsync("MainMenu");
        return;
      }
      startRoutine(TypeStory(story[static_cast<std::size_t>(levelNumber - 1)]));
      break;
    }
    case ModeSelection::Hunter:
      if (txt) txt->setText(kHunterLine);
      break;
    case ModeSelection::Survival:
      if (txt) txt->setText(kSurvivalLine);
      break;
  }
}

engine::Routine MissionTextTyping::TypeStory(std::string text) {
  // One frame's wait, which passes while the time scale is 0, then the whole story at once.
  co_await engine::NextFrame{};
  if (!txt) co_return;
  std::string shown = txt->text();
  for (char c : text) shown.push_back(c);
  txt->setText(std::move(shown));
}

void MissionTextTyping::ok() {
  world().time().timeScale = 1.0f;
  if (auto controller = GamePlay::instance) {
    controller->IsPause = false;
    controller->StartLevel();
  }
  world().destroy(gameObject());
}
