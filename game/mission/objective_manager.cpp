/*
 * Draws hunting objectives from a table and scores kills against the current one. Starting fills
 * the table and draws the first row; after that a reported kill lowers a lane's remaining number,
 * completes the row and draws the next, or ends in a failure handed to GamePlay. The numbers in
 * targetsInLine decide the outcome, and the lane texts mirror them.
 */
#include "game/mission/objective_manager.h"

#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "game/core/game_play.h"

const std::array<std::array<int, ObjectiveManager::kKinds>, ObjectiveManager::kObjectives>& ObjectiveManager::Cycle() {
  static const std::array<std::array<int, kKinds>, kObjectives> cycle{{
      {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1},
      {1, 1, 1}, {2, 0, 1}, {2, 2, 1}, {2, 3, 2}, {3, 3, 3},
      {1, 0, 4}, {3, 4, 2}, {2, 5, 2}, {0, 0, 3}, {2, 0, 5},
  }};
  return cycle;
}

void ObjectiveManager::start() {
  instance = self<ObjectiveManager>();
  // The table has to be filled before GenerateObjective, which otherwise hides the lanes and
  // returns without drawing.
  targetsCount.assign(Cycle().begin(), Cycle().end());
  targetsInLine = {};
  for (std::size_t i = 0; i < targetSprites.size() && i < targetImages.size(); ++i)
    if (auto image = targetImages[i]) image->sprite = targetSprites[i];
  GenerateObjective();
}

void ObjectiveManager::writeLane(std::size_t lane, int amount) {
  if (lane < targetImages.size())
    if (auto image = targetImages[lane]) engine::writeTextInside(image->go(), std::to_string(amount));
}

void ObjectiveManager::showLane(std::size_t lane, bool shown) {
  if (lane < targetImages.size())
    if (auto image = targetImages[lane]) image->go().setActive(shown);
}

void ObjectiveManager::GenerateObjective() {
  for (std::size_t i = 0; i < targetImages.size(); ++i) showLane(i, false);
  // count already points one past the row on screen, so after the fifteenth row it is 15 and wraps
  // to 0, replaying the table from {1, 0, 0}.
  if (count >= static_cast<int>(targetsCount.size()) || count < 0) count = 0;
  if (targetsCount.empty()) return;  // before the first frame there is no cycle to draw from
  const auto& objective = targetsCount[static_cast<std::size_t>(count)];
  for (std::size_t i = 0; i < kKinds; ++i) {
    targetsInLine[i].amount = 0;
    writeLane(i, 0);
    if (objective[i] >= 1) showLane(i, true);
  }
  for (std::size_t i = 0; i < kKinds; ++i) {
    targetsInLine[i].amount = objective[i];
    writeLane(i, objective[i]);
  }
  count += 1;
}

void ObjectiveManager::ObjectiveTargetKilled(const engine::Ref<engine::GameObject>& obj) {
  const std::string name = obj.assigned() ? obj->name() : std::string();
  bool counted = false;
  for (std::size_t i = 0; i < kKinds; ++i) {
    // A lane already at zero does not match, so with {2, 0, 1} a third kill of the first kind
    // falls through to the failure below.
    if (i < targetNames.size() && name == targetNames[i] && targetsInLine[i].amount >= 1) {
      targetsInLine[i].amount -= 1;
      writeLane(i, targetsInLine[i].amount);
      counted = true;
    }
  }
  auto controller = GamePlay::instance;
  if (counted) {
    for (const auto& lane : targetsInLine)
      if (lane.amount > 0) return;
    completed += 1;
    GenerateObjective();
    if (controller) controller->ShowNotifPanel("Objective Completed! See Next objective!", engine::Color::green());
    world().log().debug("<color=green>OBJECTIVE SUCCESSFULL </color>");
    return;
  }
  world().log().debug("<color=red>MISSION FAILED : " + name + " was not a target </color>");
  if (!controller) return;
  controller->failMessage = "You chose the wrong dinosaur to shoot!";
  controller->ShowNotifPanel("Objective Failed !", engine::Color::red());
  // The message is stored first so that it is in place when gameover runs two seconds later.
  controller->invoke(&GamePlay::gameover, 2.0f);
}
