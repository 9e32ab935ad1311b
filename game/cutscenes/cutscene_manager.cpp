/*
 * Plays one level's shots as a coroutine. Execute starts it and keeps its id, each shot poses the
 * camera and then waits, and both the natural end and StopCutscene finish in hideAndRelease, which
 * hides the panel and camera and hands the camera back to its animator.
 */
#include "game/cutscenes/cutscene_manager.h"

#include "engine/anim/animator.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

void CutsceneManager::Execute(int level) {
  sceneStopped = false;
  if (level < 1 || level > static_cast<int>(cutsceneLevel.size())) {
    world().log().warning("CutsceneManager: no cutscene for level " + std::to_string(level));
    return;
  }
  running_ = startRoutine(Sequence(static_cast<std::size_t>(level - 1)));
}

engine::Routine CutsceneManager::Sequence(std::size_t entry) {
  for (std::size_t i = 0; i < cutsceneLevel[entry].cutscenes.size(); ++i) {
    const Cutscene shot = cutsceneLevel[entry].cutscenes[i];
    if (cutsceneCamera) {
      if (shot.CamPosition) cutsceneCamera->setPosition(shot.CamPosition->position());
      if (shot.actor) cutsceneCamera->lookAt(shot.actor->position());
    }
    if (!shot.message.empty() && messagePanel) engine::writeTextInside(*messagePanel, shot.message);
    co_await engine::WaitSeconds{shot.duration};
  }
  // Cleared before the clean-up, so playing() is already false when Stop runs.
  running_ = 0;
  if (!sceneStopped) Stop();
}

void CutsceneManager::hideAndRelease() {
  if (messagePanel) messagePanel->setActive(false);
  if (cutsceneCamera) {
    cutsceneCamera->setActive(false);
    if (auto animator = cutsceneCamera->getComponent<engine::Animator>()) animator->setEnabled(true);
  }
}

void CutsceneManager::Stop() { hideAndRelease(); }

void CutsceneManager::StopCutscene() {
  sceneStopped = true;
  // The id is 0 when nothing plays, so a call while idle only repeats the clean-up.
  if (running_) stopRoutine(running_);
  running_ = 0;
  hideAndRelease();
}
