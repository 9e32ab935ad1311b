#include "game/mission/ring_pickup.h"

void RingPickup::OnHit(const engine::RaycastHit& hit, engine::Behaviour& bullet) {
  HitReceiver::OnHit(hit, bullet);
  collect();
}

void RingPickup::OnHit(engine::GameObject& transform, engine::Behaviour& bullet) {
  HitReceiver::OnHit(transform, bullet);
  collect();
}

void RingPickup::collect() {
  if (collected_ || !collector) return;
  collected_ = true;
  // Inside the counter's volume from the next physics step on: it enters and is counted there.
  go().setPosition(collector->position());
}
