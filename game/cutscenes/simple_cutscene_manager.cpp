/*
 * Runs the steps in a coroutine that keeps its own reference to each object, so what it showed is
 * what it hides.
 */
#include "game/cutscenes/simple_cutscene_manager.h"

void SimpleCutsceneManager::StartCutscene() { startRoutine(Sequence()); }

engine::Routine SimpleCutsceneManager::Sequence() {
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const auto scene = scenes[i].scene;
    if (scene) scene->setActive(true);
    co_await engine::WaitSeconds{scenes[i].time};
    if (scene) scene->setActive(false);
  }
}
