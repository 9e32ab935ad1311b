#pragma once
// The Hunter objectives: a fixed cycle of fifteen requests for creatures of three kinds. Kills of a
// wanted kind count down; when nothing is wanted any more the next objective is drawn and announced;
// a kill of a kind not wanted (or no longer wanted) fails the hunt.

#include <array>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/image.h"

struct TargetsInLane {
  // Creatures of this lane's kind still wanted by the current objective.
  int amount = 0;
};

class ObjectiveManager : public engine::Behaviour {
 public:
  static constexpr int kKinds = 3;
  static constexpr int kObjectives = 15;

  static inline engine::Ref<ObjectiveManager> instance;

  // Per objective, the number wanted of each kind; built before the first frame.
  std::vector<std::array<int, kKinds>> targetsCount;
  // Index in the cycle of the next objective to draw.
  int count = 0;
  // Scene-object names of the three kinds (as the spawner leaves them, without the copy suffix).
  std::vector<std::string> targetNames;
  // One per kind; each has a Text below it that shows the number still wanted.
  engine::RefList<engine::Image> targetImages;
  // Pictures of the kinds, put on `targetImages` before the first frame.
  std::vector<std::string> targetSprites;
  std::array<TargetsInLane, kKinds> targetsInLine{};
  // Objectives completed in this run.
  int completed = 0;

  void start() override;
  void GenerateObjective();
  void ObjectiveTargetKilled(const engine::Ref<engine::GameObject>& obj);

  // The fixed cycle, objective 1 first.
  static const std::array<std::array<int, kKinds>, kObjectives>& Cycle();

 private:
  void writeLane(std::size_t lane, int amount);
  void showLane(std::size_t lane, bool shown);
};
