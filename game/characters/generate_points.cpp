/*
 * Spawns walkers from a repeating call that awake starts and that cancels itself once the total is
 * reached. Each pass draws a spawn root and a template, then hands the copy a goal or a route for
 * whichever of the known behaviours it carries. aliveObjs holds back further spawns and falls only
 * through ObjDestroyed, which needs a matching objId.
 */
#include "game/characters/generate_points.h"

#include "engine/world.h"
#include "game/characters/nav_controller.h"
#include "game/characters/patrol_behavior.h"
#include "game/characters/walk_handle.h"
#include "game/core/global.h"

void GeneratePoints::awake() { invokeRepeating(&GeneratePoints::WalkAndRun, 0.0f, 1.0f); }

void GeneratePoints::WalkAndRun() {
  if (!Global::genObjs || Global::isPause || Global::isGameOver || Global::isSuccess) return;
  if (aliveObjs >= maxObsAtATime) return;
  // Empty lists are content faults: nothing can be made, and nothing is counted.
  if (objectRoot.empty() || generateObjects.empty()) return;
  totalObjs2Gen += 1;
  auto& w = world();
  const ObjectRoot& root = objectRoot[static_cast<std::size_t>(w.random().range(0, static_cast<int>(objectRoot.size())))];
  const auto templ = generateObjects[static_cast<std::size_t>(w.random().range(0, static_cast<int>(generateObjects.size())))];
  engine::Ref<engine::GameObject> copy;
  if (templ && root.generatePoint)
    copy = w.instantiate(templ, root.generatePoint->position(), root.generatePoint->rotation());
  if (copy) {
    spawned_.push_back(copy);
    if (auto nav = copy->getComponent<NavController>()) nav->target = root.targetPos;
    if (auto patrol = copy->getComponent<PatrolBehavior>(); patrol && !root.walkPoints.empty()) {
      const auto& route = root.walkPoints[static_cast<std::size_t>(w.random().range(0, static_cast<int>(root.walkPoints.size())))];
      patrol->walkPoints = route.points;
      // The upper bound is exclusive, as the list draws above rely on, so this yields 0 or 1 and a
      // 1 picks the run speed.
      patrol->patrolWalkSpeed = w.random().range(0, 2) == 1 ? runSpeed : walkSpeed;
    }
    if (auto walk = copy->getComponent<WalkHandle>(); walk && !root.walkPoints.empty()) {
      const auto& route = root.walkPoints[static_cast<std::size_t>(w.random().range(0, static_cast<int>(root.walkPoints.size())))];
      walk->patrolPoints = route.points;
      walk->patrolWalkSpeed = walkSpeed;
      // Enabled last, so the route and speed are already in place when the component runs.
      walk->setEnabled(true);
    }
  }
  aliveObjs += 1;
  if (totalObjs2Gen >= TotalObjectGen) cancelInvoke(&GeneratePoints::WalkAndRun);
}

void GeneratePoints::ObjDestroyed(const std::string& parm) {
  if (parm == objId) aliveObjs -= 1;
}
