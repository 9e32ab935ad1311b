#pragma once
// Zones react to bodies by tag. A body enters a zone with any of its colliders: a character's
// capsule on its root, or one of the hit-zone parts ("Flesh") under it. The tag that counts is the
// body's own, found on the nearest object above the collider that carries a real tag.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/collider.h"

namespace zones {

// The object that stands for the body owning `collider`: the object of its rigid body if it has
// one, else the nearest object from the collider's upwards whose tag is neither "Flesh" nor
// "Untagged", else the collider's own object.
engine::GameObject& bodyOf(engine::Collider& collider);

// A trigger volume on `zone`: a box of `size` units centred on the object, with a kinematic body so
// that it notices static and moving bodies alike.
void makeZoneVolume(engine::GameObject& zone, engine::Vec3 size);

}  // namespace zones

// What a zone tells the headless report. Zones remove themselves when they fire, so each one
// also leaves a line in a log that outlives it: its name, kind and whether it fired, for the scene
// it was built in.
class ReportedZone {
 public:
  struct Entry {
    std::string name;
    std::string kind;
    bool triggered = false;
  };

  virtual ~ReportedZone() = default;
  // "TriggerEvent", "EnemyFled", "levelfailed", "trigger", "JeepStopper".
  virtual const char* zoneKind() const = 0;
  virtual bool zoneTriggered() const = 0;

  // Records the zone (once, when it wakes) or its new state (when it fires). `sceneLoad` tells
  // scenes apart: entries of an earlier scene are dropped.
  static void note(const engine::GameObject& zone, const ReportedZone& z, int sceneLoad);
  static const std::vector<Entry>& entries(int sceneLoad);

 private:
  mutable int logIndex_ = -1;  // this zone's line in the log of scene `logScene_`
  mutable int logScene_ = -1;
};
