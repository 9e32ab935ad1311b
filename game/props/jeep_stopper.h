#pragma once
// A stop zone on a vehicle's road. A vehicle (it drives as a civilian) that enters either brakes,
// losing 10 of its speed every half second until it stands, or is swapped at once for a parked
// model; the zone then removes itself. Its wheels' spin runs down while it brakes.

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/mission/zone_body.h"

class JeepStopper : public engine::Behaviour, public ReportedZone {
 public:
  JeepStopper() = default;
  JeepStopper(const JeepStopper&) = default;

  static constexpr float kBrakeStep = 10.0f;       // speed lost per step
  static constexpr float kBrakeInterval = 0.5f;    // scaled seconds between steps
  static constexpr int kBrakeSteps = 10;           // a vehicle still moving after these keeps its speed

  engine::Ref<engine::GameObject> ReplacementModel;  // the stopped model put in the vehicle's place
  bool replaceOnStop = false;
  engine::RefList<engine::GameObject> tyres;  // each carries a kit::Spinner
  bool tyreRotationStop = false;
  float next = 0.0f;  // clock time of the next wheel slow-down, seconds

  void awake() override { noteZone(); }
  void onTriggerEnter(engine::Collider& other) override;
  void update() override;

  const char* zoneKind() const override { return "JeepStopper"; }
  bool zoneTriggered() const override { return entered_; }
  void noteZone() { ReportedZone::note(go(), *this, world().sceneLoadCount()); }

 private:
  engine::Routine Brake(engine::Ref<engine::GameObject> vehicle);
  bool entered_ = false;
};
