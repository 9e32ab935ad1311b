#include "game/cutscenes/mode_cutscene.h"

#include "engine/world.h"
#include "game/core/game_play.h"

void ModeCutscene::StartCutscene() {
  world().time().timeScale = 1.0f;
  if (cutsceneCam) cutsceneCam->setActive(true);
  playing_ = true;
  startRoutine(Sequence());
}

engine::Routine ModeCutscene::Sequence() {
  const int first = currentScene - 1 < 0 ? 0 : currentScene - 1;
  for (std::size_t i = static_cast<std::size_t>(first); i < scenes.size(); ++i) {
    Scenes& shot = scenes[i];
    shot.act = true;
    if (shot.scene) shot.scene->setActive(true);
    if (cutsceneCam && shot.camPosition) {
      // The camera rides on the pose's parent, so it keeps the pose if the parent moves.
      cutsceneCam->setParent(shot.camPosition->parent(), false);
      cutsceneCam->setLocalPosition(shot.camPosition->localPosition());
      cutsceneCam->setLocalRotation(shot.camPosition->localRotation());
    }
    co_await engine::WaitSeconds{shot.time};
    // The shot list may not change under a playing sequence; index again in case it grew.
    Scenes& done = scenes[i];
    done.act = false;
    if (done.scene) done.scene->setActive(false);
  }
  if (cutsceneCam) cutsceneCam->setActive(false);
  playing_ = false;
  if (auto gp = GamePlay::instance) gp->StopCutscene();
}
