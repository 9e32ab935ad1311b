#pragma once
// Spawns route walkers: once a second, while the game-wide flags allow it and fewer than
// `maxObsAtATime` of its walkers are alive, copies a template at a spawn root and hands it a route
// drawn from that root, walking or running. Stops for good after `TotalObjectGen` walkers.

#include <string>
#include <vector>

#include "engine/game_object.h"

struct WalkPoints {
  engine::RefList<engine::GameObject> points;
};

struct ObjectRoot {
  std::vector<WalkPoints> walkPoints;
  engine::Ref<engine::GameObject> targetPos;      // goal for the walker's NavController
  engine::Ref<engine::GameObject> generatePoint;  // position and start rotation of new walkers
};

class GeneratePoints : public engine::Behaviour {
 public:
  GeneratePoints() = default;
  GeneratePoints(const GeneratePoints&) = default;

  engine::RefList<engine::GameObject> generateObjects;  // walker templates
  std::string objId;
  int maxObsAtATime = 1;
  int totalObjs2Gen = 0;
  int TotalObjectGen = 3;
  std::vector<ObjectRoot> objectRoot;
  float walkSpeed = 1.0f;
  float runSpeed = 2.3f;
  int aliveObjs = 0;

  void awake() override;
  void WalkAndRun();
  void ObjDestroyed(const std::string& parm);
  // Walkers created so far, oldest first (absent once destroyed).
  const engine::RefList<engine::GameObject>& spawned() const { return spawned_; }

 private:
  engine::RefList<engine::GameObject> spawned_;
};
