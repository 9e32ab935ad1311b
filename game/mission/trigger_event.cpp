/*
 * Fires a zone once, either through a body entering or through an interaction running down. Both
 * paths set fired_, update the report log, switch the listed objects and destroy the zone last.
 * The entry path raises events before switching the objects, the interaction path after.
 */
#include "game/mission/trigger_event.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/world.h"
#include "game/core/game_play.h"

void TriggerEvent::onTriggerEnter(engine::Collider& other) {
  if (fired_) return;
  const std::string& tag = zones::bodyOf(other).tag();
  if (!allowTriggers.empty() && std::find(allowTriggers.begin(), allowTriggers.end(), tag) == allowTriggers.end())
    return;
  // Set before the events go out, so a further entry they cause is ignored, and before noteZone,
  // which logs this flag.
  fired_ = true;
  noteZone();
  switch (triggerAction) {
    case TriggerAction::Default:
      events.invoke();
      break;
    case TriggerAction::Action:
      // In Campaign a zone named like a listed target counts as one of them.
      if (auto gp = GamePlay::instance) gp->ObjectiveAcheived(gameObject());
      events.invoke();
      break;
    // These two raise no events on entry, but the zone still switches its objects and is
    // destroyed.
    case TriggerAction::Cutscene:
    case TriggerAction::Interact:
      break;
  }
  EnableDisable();
  world().destroy(go());
}

void TriggerEvent::EnableDisable() {
  enableObjects.forEach([](const engine::Ref<engine::GameObject>& o) {
    if (o) o->setActive(true);
  });
  disableObjects.forEach([](const engine::Ref<engine::GameObject>& o) {
    if (o) o->setActive(false);
  });
}

void TriggerEvent::Interact(const engine::Ref<engine::GameObject>& filler) {
  if (!interactionFiller && filler) {
    interactionFiller = filler;
    interactionFiller->setActive(true);
  }
  // interactCount is left as it stands; InteractOff is what puts it back to 100.
  inProgress = true;
}

void TriggerEvent::InteractOff() {
  interactCount = 100;
  inProgress = false;
  if (interactionFiller) {
    setFill(1.0f);
    interactionFiller->setActive(false);
  }
  interactionFiller = nullptr;
}

void TriggerEvent::update() {
  if (!inProgress || fired_) return;
  const float now = static_cast<float>(world().time().time);
  if (now < next) return;
  // At most one step per frame: with stayTime 0.05 the 100 steps take about 5 seconds, longer when
  // frames are slower than that.
  interactCount -= 1;
  if (interactionFiller) setFill(static_cast<float>(interactCount) / 100.0f);
  if (interactCount <= 0) {
    complete();
    return;
  }
  next = now + stayTime;
}

void TriggerEvent::setFill(float amount) {
  if (!interactionFiller) return;
  auto image = interactionFiller->getComponent<engine::Image>();
  if (!image) image = interactionFiller->getComponentInChildren<engine::Image>(true);
  if (image) image->setFillAmount(std::clamp(amount, 0.0f, 1.0f));
}

void TriggerEvent::complete() {
  fired_ = true;
  noteZone();
  inProgress = false;
  if (interactionFiller) {
    interactionFiller->setActive(false);
    if (auto parent = interactionFiller->parent()) parent->setActive(false);
  }
  EnableDisable();
  events.invoke();
  world().destroy(go());
}
