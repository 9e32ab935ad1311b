/*
 * Each update turns the object by rate times elapsed time; braking 3 by 5 leaves -2, then 0.
 */
#include "kit/spinner.h"

#include "engine/world.h"

namespace kit {

void Spinner::update() {
  const float dt = world().time().deltaTime;
  if (dt <= 0.0f) return;
  go().rotate(speed * dt, engine::Space::Self);
}

void Spinner::decreaseSpeedX(float amount) {
  if (speed.x <= 0.0f) {
    speed.x = 0.0f;
  } else {
    speed.x -= amount;
  }
}

}  // namespace kit
