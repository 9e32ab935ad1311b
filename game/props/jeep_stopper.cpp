#include "game/props/jeep_stopper.h"

#include "engine/world.h"
#include "game/characters/civilian_ai.h"
#include "kit/spinner.h"

void JeepStopper::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& vehicle = zones::bodyOf(other);
  if (vehicle.tag() != "civilian" || entered_) return;
  entered_ = true;
  noteZone();
  if (replaceOnStop) {
    if (auto driver = vehicle.getComponent<CivilianAI>()) driver->setEnabled(false);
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
    auto driver = vehicle->getComponent<CivilianAI>();
    if (!driver) co_return;
    if (driver->speed <= 0.0f) {
      driver->setEnabled(false);
      world().destroy(go());
      co_return;
    }
    driver->speed -= kBrakeStep;
    ++lowered;
  }
}

void JeepStopper::update() {
  const float now = static_cast<float>(world().time().time);
  if (!tyreRotationStop || now <= next) return;
  tyres.forEach([](const engine::Ref<engine::GameObject>& tyre) {
    if (!tyre) return;
    if (auto spinner = tyre->getComponent<kit::Spinner>()) spinner->decreaseSpeedX(1.0f);
  });
  next = now + 0.1f;
}
