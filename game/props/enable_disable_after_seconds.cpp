/*
 * Schedules a single switch of two object lists. Showing comes before hiding, so an object in both
 * lists ends up hidden.
 */
#include "game/props/enable_disable_after_seconds.h"

void EnableDisableAfterSeconds::start() { invoke(&EnableDisableAfterSeconds::EnableDisable, time); }

void EnableDisableAfterSeconds::EnableDisable() {
  enableObjects.forEach([](const engine::Ref<engine::GameObject>& o) {
    if (o) o->setActive(true);
  });
  disableObjects.forEach([](const engine::Ref<engine::GameObject>& o) {
    if (o) o->setActive(false);
  });
}
