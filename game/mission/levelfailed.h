#pragma once
// A zone that fails the level outright when an enemy or a prisoner reaches it. It sets no message
// of its own: the results screen shows the controller's current one.

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/mission/zone_body.h"

class levelfailed : public engine::Behaviour, public ReportedZone {
 public:
  levelfailed() = default;
  levelfailed(const levelfailed&) = default;

  void awake() override { noteZone(); }
  void onTriggerEnter(engine::Collider& other) override;

  const char* zoneKind() const override { return "levelfailed"; }
  bool zoneTriggered() const override { return fired_; }
  void noteZone() { ReportedZone::note(go(), *this, world().sceneLoadCount()); }

 private:
  bool fired_ = false;
};
