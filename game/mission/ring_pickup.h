#pragma once
// A ring of the level, collected by shooting it: the hit carries it to the body that holds the
// ring counter (`trigger`), which counts it and hides it. Twelve collected clear the level.

#include "engine/game_object.h"
#include "kit/hit_receiver.h"

class RingPickup : public kit::HitReceiver {
 public:
  RingPickup() { askForAction = false; }
  RingPickup(const RingPickup&) = default;

  // The object carrying the ring counter's volume; the ring is moved to its position.
  engine::Ref<engine::GameObject> collector;

  void OnHit(const engine::RaycastHit& hit, engine::Behaviour& bullet) override;
  void OnHit(engine::GameObject& transform, engine::Behaviour& bullet) override;

 private:
  void collect();
  bool collected_ = false;  // a ring is carried off once, however many shots cross it
};
