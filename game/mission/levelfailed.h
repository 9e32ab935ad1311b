#pragma once
// A zone that fails the level outright when an enemy or a prisoner reaches it. It sets no message
// of its own: the results screen shows the controller's current one.

#include "engine/game_object.h"
#include "game/mission/zone_body.h"

class levelfailed : public engine::Behaviour, public ReportedZone {
 public:
  levelfailed() = default;
  levelfailed(const levelfailed&) = default;

  void onTriggerEnter(engine::Collider& other) override;

  const char* zoneKind() const override { return "levelfailed"; }
  bool zoneTriggered() const override { return fired_; }

 private:
  bool fired_ = false;
};
