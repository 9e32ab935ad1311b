/*
 * Reduces either kind of hit to a point and an outward direction, then plays one sound and spawns
 * timed copies of the effect and decal templates there.
 */
#include "kit/hit_receiver.h"

#include <cmath>

#include "engine/world.h"
#include "engine/audio/audio_system.h"

namespace kit {

namespace {
// Keeps decals just off the surface so they do not flicker into it.
constexpr float kDecalLift = 0.01f;

engine::Quat facing(engine::Vec3 normal) {
  const engine::Vec3 n = normal.normalized();
  // A normal with no usable length gives the identity rotation; 0.5 separates it from a unit
  // vector, whose squared length is 1.
  if (n.sqrLength() < 0.5f) return engine::Quat::identity();
  // Looking straight up or down needs another up axis.
  const engine::Vec3 up = std::abs(n.y) > 0.99f ? engine::Vec3::forward() : engine::Vec3::up();
  return engine::Quat::lookRotation(n, up);
}
}  // namespace

void HitReceiver::OnHit(const engine::RaycastHit& hit, engine::Behaviour& bullet) {
  playHitSound(hit.point);
  showHitEffects(hit.point, hit.normal);
}

void HitReceiver::OnHit(engine::GameObject& transform, engine::Behaviour& bullet) {
  playHitSound(transform.position());
  // Effects face back along the bullet's path, towards the shooter.
  showHitEffects(transform.position(), -transform.forward());
}

std::string HitReceiver::playHitSound(engine::Vec3 point) {
  // Returning before the draw means a silent receiver takes nothing from the world's random
  // sequence.
  if (hitSounds.empty()) return {};
  const int pick = world().random().range(0, static_cast<int>(hitSounds.size()));
  const std::string& clip = hitSounds[static_cast<std::size_t>(pick)];
  engine::AudioSystem::playClipAtPoint(world(), clip, point, hitVolume);
  return clip;
}

void HitReceiver::showHitEffects(engine::Vec3 point, engine::Vec3 normal) {
  const engine::Quat rotation = facing(normal);
  engine::World& w = world();
  hitEffects.forEach([&](const engine::Ref<engine::GameObject>& effect) {
    if (!effect) return;
    // Unlike the decals below, effects are not attached to this object, so they stay at the hit
    // point if the target moves on.
    auto copy = w.instantiate(effect, point, rotation);
    w.destroy(copy, effectLifetime);
  });
  // On a floor at height 2 with its normal straight up, decals land at 2.01.
  const engine::Vec3 lifted = point + normal.normalized() * kDecalLift;
  decals.forEach([&](const engine::Ref<engine::GameObject>& decal) {
    if (!decal) return;
    auto copy = w.instantiate(decal, lifted, rotation, gameObject());
    w.destroy(copy, decalLifetime);
  });
}

}  // namespace kit
