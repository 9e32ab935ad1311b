/*
 * Stops a civilian vehicle that enters a trigger zone, either by swapping it at once for a
 * replacement model or by braking it in steps. Braking runs as a routine that lowers the driver's
 * speed, while update slows the tyre spinners separately once tyreRotationStop is set.
 */
#include "game/props/jeep_stopper.h"

#include "engine/world.h"
#include "game/characters/civilian_ai.h"
#include "game/props/route_driver.h"
#include "kit/spinner.h"

namespace {

// The vehicle's driving behaviour and its speed: the CivilianAI it moves as, or, for a vehicle
// without one, its route driver.
engine::Behaviour* driverOf(engine::GameObject& vehicle, float*& speed) {
  if (auto civilian = vehicle.getComponent<CivilianAI>()) {
    speed = &civilian->speed;
    return civilian.get();
  }
  if (auto route = vehicle.getComponent<RouteDriver>()) {
    speed = &route->speed;
    return route.get();
  }
  return nullptr;
}

}  // namespace

void JeepStopper::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& vehicle = zones::bodyOf(other);
  // The zone works once: a second collider of the same vehicle, or another vehicle, is ignored.
  if (vehicle.tag() != "civilian" || entered_) return;
  entered_ = true;
  noteZone();
  if (replaceOnStop) {
    float* speed = nullptr;
    if (engine::Behaviour* driver = driverOf(vehicle, speed)) driver->setEnabled(false);
    if (ReplacementModel) {
      ReplacementModel->setPositionAndRotation(vehicle.position(), vehicle.rotation());
      ReplacementModel->setActive(true);
    }
    world().destroy(vehicle);
    world().destroy(go());
    return;
  }
  tyreRotationStop = true;
  startRoutine(Brake(vehicle.self()));
}

engine::Routine JeepStopper::Brake(engine::Ref<engine::GameObject> vehicle) {
  for (int lowered = 0; lowered < kBrakeSteps;) {
    co_await engine::WaitSeconds{kBrakeInterval};
    if (!vehicle) co_return;
    // Looked up again after each wait, because the vehicle or its driver may have gone meanwhile
    // and a kept pointer would dangle.
    float* speed = nullptr;
    engine::Behaviour* driver = driverOf(*vehicle, speed);
    if (!driver) co_return;
    if (*speed <= 0.0f) {
      driver->setEnabled(false);
      world().destroy(go());
      co_return;
    }
    *speed -= kBrakeStep;
    ++lowered;
  }
}

void JeepStopper::update() {
  const float now = static_cast<float>(world().time().time);
  // A pass at 5.0 s sets `next` to 5.1, so a frame at 5.05 does nothing.
  if (!tyreRotationStop || now <= next) return;
  tyres.forEach([](const engine::Ref<engine::GameObject>& tyre) {
    if (!tyre) return;
    if (auto spinner = tyre->getComponent<kit::Spinner>()) spinner->decreaseSpeedX(1.0f);
  });
  next = now + 0.1f;
}
