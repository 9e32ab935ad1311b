#include "game/characters/civilian_ai.h"

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"

void CivilianAI::Freeze() {
  if (auto rb = getComponent<engine::Rigidbody>()) rb->setIsKinematic(true);
  if (auto animator = getComponent<engine::Animator>()) animator->setEnabled(false);
  setEnabled(false);
  frozen_ = true;
}

void CivilianAI::UnFreeze() {
  if (auto rb = getComponent<engine::Rigidbody>()) rb->setIsKinematic(false);
  if (auto animator = getComponent<engine::Animator>()) animator->setEnabled(true);
  setEnabled(true);
  frozen_ = false;
}
