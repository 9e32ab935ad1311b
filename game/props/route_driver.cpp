/*
 * Each update picks the speed, spins the wheels from it, then spends the frame's distance along
 * the route, point by point. The route index and the braking state persist between frames.
 */
#include "game/props/route_driver.h"

#include <algorithm>

#include "engine/world.h"
#include "game/characters/civilian_ai.h"
#include "kit/spinner.h"

float& RouteDriver::drivingSpeed() {
  if (auto civilian = getComponent<CivilianAI>()) return civilian->speed;
  return speed;
}

void RouteDriver::update() {
  auto civilian = getComponent<CivilianAI>();
  float& current = drivingSpeed();
  const bool driving = (!civilian || civilian->enabled()) && current > 0.0f && next_ < route.size();
  // Freezing zeroes the pace but not the speed, so it is not mistaken for braking.
  const float pace = driving && !frozen_ ? current : 0.0f;
  // Once something brakes the vehicle its wheels are left to run down on their own.
  if (current < lastSpeed_) braking_ = true;
  lastSpeed_ = current;
  if (!braking_) {
    // At 10 units per second and radius 0.5 this is 20 radians, about 1146 degrees, per second.
    const float spin = pace / std::max(wheelRadius, 0.05f) * engine::kRad2Deg;  // degrees per second
    wheels.forEach([spin](const engine::Ref<engine::GameObject>& w) {
      if (!w) return;
      if (auto s = w->getComponent<kit::Spinner>()) s->speed.x = spin;
    });
  }
  if (pace <= 0.0f) return;
  engine::GameObject& me = go();
  float step = pace * world().time().deltaTime;
  // Distance left over at a point carries on: a step of 3 with the point 1 away leaves 2 for the
  // next leg.
  while (step > 0.0f && next_ < route.size()) {
    const engine::Vec3 to = route[next_] - me.position();
    const float left = to.length();
    if (left <= step) {
      me.setPosition(route[next_]);
      step -= left;
      travelled_ += left;
      if (++next_ >= route.size() && loop) next_ = 0;
      continue;
    }
    const engine::Vec3 dir = to / left;
    me.setPosition(me.position() + dir * step);
    travelled_ += step;
    const engine::Vec3 flat{dir.x, 0, dir.z};
    if (flat.length() > 1e-4f) me.setRotation(engine::Quat::lookRotation(flat.normalized()));
    step = 0.0f;
  }
}
