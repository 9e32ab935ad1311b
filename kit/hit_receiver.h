#pragma once
// Sits on a collider that bullets can hit: shows the hit particles and decals set on it at the hit
// point, plays one of its hit sounds there, and tells the action camera whether this target is worth
// following. Hit zones of bodies derive from it and add the damage.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/physics_world.h"

namespace kit {

class HitReceiver : public engine::Behaviour {
 public:
  HitReceiver() = default;
  HitReceiver(const HitReceiver&) = default;

  // Particle templates copied at the hit point, facing out of the surface, each destroyed after
  // `effectLifetime` seconds.
  engine::RefList<engine::GameObject> hitEffects;
  // Decal templates copied onto the surface and stuck to this object, each destroyed after
  // `decalLifetime` seconds.
  engine::RefList<engine::GameObject> decals;
  float effectLifetime = 5.0f;   // scaled seconds [Limit: > 0]
  float decalLifetime = 20.0f;   // scaled seconds [Limit: > 0]
  // Clips of which one, picked at random, plays at each hit. Empty: silent.
  std::vector<std::string> hitSounds;
  float hitVolume = 1.0f;  // [0, 1]
  // A whole-number code of this receiver, handed on with its hits (zones of one body differ by it).
  int suffix = 0;
  // The action camera follows bullets towards receivers that ask for it, framing the target from
  // `actionDistance` units away.
  bool askForAction = true;
  float actionDistance = 3.0f;

  // A bullet's ray path crossed this collider. The base shows the effects and plays the sound at
  // the hit point.
  virtual void OnHit(const engine::RaycastHit& hit, engine::Behaviour& bullet);
  // A bullet's target detection reached this collider; `transform` is where the hit is shown (the
  // bullet's own object). The base shows the effects and plays the sound at its position.
  virtual void OnHit(engine::GameObject& transform, engine::Behaviour& bullet);

  // Plays one hit sound at `point`; returns the clip played, empty when there is none.
  std::string playHitSound(engine::Vec3 point);
  // Copies every hit effect and decal at `point`, facing along `normal` (unit, out of the surface).
  void showHitEffects(engine::Vec3 point, engine::Vec3 normal);
};

}  // namespace kit
