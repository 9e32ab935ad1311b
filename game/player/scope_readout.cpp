/*
 * Measures from the scope camera on a real-time timer, keeps the numbers in public fields and
 * turns them into text with two static label functions.
 */
#include "game/player/scope_readout.h"

#include <cmath>
#include <cstdio>

#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "kit/kit_registry.h"

std::string ScopeReadout::RangeLabel(float r) {
  if (r < 0.0f) return "RANGE ---";
  char buf[32];
  std::snprintf(buf, sizeof buf, "RANGE %d m", static_cast<int>(std::lround(r)));
  return buf;
}

std::string ScopeReadout::WindLabel(float strength, float across) {
  if (strength < 0.05f) return "WIND CALM";
  char buf[40];
  // The arrow shows where the wind pushes the bullet across the view.
  if (across >= 0.0f) std::snprintf(buf, sizeof buf, "WIND %.1f >>", strength);
  else std::snprintf(buf, sizeof buf, "<< %.1f WIND", strength);
  return buf;
}

void ScopeReadout::update() {
  const double now = world().time().unscaledTime;
  // Without a camera this returns before the timer is advanced, so waiting for one uses up no
  // refresh.
  if (now < nextRefresh_ || !cam) return;
  nextRefresh_ = now + kRefreshSeconds;
  const engine::Ray ray = cam->centreRay();
  auto hit = engine::PhysicsWorld::of(world()).raycast(ray.origin, ray.direction, kMaxRange);
  range = hit ? hit->distance : -1.0f;
  const engine::Vec3 wind = kit::KitRegistry::wind();
  const engine::GameObject& eye = cam->go();
  // Vertical wind is left out: x 3 and z 4 give 5.
  windStrength = std::hypot(wind.x, wind.z);
  windAcross = engine::dot(wind, eye.right());
  windAlong = engine::dot(wind, eye.forward());
  // The text is set only when the label has changed.
  if (rangeText)
    if (auto label = RangeLabel(range); label != rangeText->text()) rangeText->setText(std::move(label));
  if (windText)
    if (auto label = WindLabel(windStrength, windAcross); label != windText->text()) windText->setText(std::move(label));
}
