#pragma once
// The ring counter: a body that collects the rings of a level. Each ring it touches is hidden and
// counted; the twelfth shows the level-end panel and ends the level as won 5 seconds later.

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/mission/zone_body.h"

class trigger : public engine::Behaviour, public ReportedZone {
 public:
  static constexpr int kRingsToWin = 12;

  trigger() = default;
  trigger(const trigger&) = default;

  int ringcount = 0;

  void awake() override { noteZone(); }
  void onTriggerEnter(engine::Collider& other) override;
  void gameover();

  const char* zoneKind() const override { return "trigger"; }
  bool zoneTriggered() const override { return ringcount >= kRingsToWin; }
  void noteZone() { ReportedZone::note(go(), *this, world().sceneLoadCount()); }
};
