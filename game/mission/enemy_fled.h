#pragma once
// An escape zone: where a fleeing target must not arrive. Each enemy that reaches it uses up one
// allowed escape; when none is left the level fails with "Target Escaped".

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/mission/zone_body.h"

class EnemyFled : public engine::Behaviour, public ReportedZone {
 public:
  EnemyFled() = default;
  EnemyFled(const EnemyFled&) = default;

  int failCount = 1;  // escapes left before the level fails; keeps counting below 0
  bool destroyOtherObject = false;  // remove every enemy that arrives
  bool gameOver = true;
  // Counts only after the player's first shot: a runner startled by a passer-by before the
  // hunt has begun has not escaped anyone.
  bool afterFirstShot = false;

  void awake() override { noteZone(); }
  void onTriggerEnter(engine::Collider& other) override;

  const char* zoneKind() const override { return "EnemyFled"; }
  bool zoneTriggered() const override { return escapes_ > 0; }
  void noteZone() { ReportedZone::note(go(), *this, world().sceneLoadCount()); }
  int escapes() const { return escapes_; }

 private:
  // Bodies already counted: a body enters with several parts, but escapes once.
  engine::RefList<engine::GameObject> arrived_;
  int escapes_ = 0;
  bool failed_ = false;
};
