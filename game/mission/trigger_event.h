#pragma once
// A general-purpose zone of a level: when a body of an allowed tag enters, it raises the events
// wired to it, shows and hides scene objects, or counts as a reached objective, and then removes
// itself. It can also run a hold-to-interact action, driven by a UI button, that completes after
// 100 steps of `stayTime` seconds unless a body enters first.

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "game/mission/zone_body.h"

enum class TriggerAction { Default = 0, Cutscene = 1, Action = 2, Interact = 3 };

class TriggerEvent : public engine::Behaviour, public ReportedZone {
 public:
  TriggerEvent() = default;
  TriggerEvent(const TriggerEvent&) = default;

  TriggerAction triggerAction = TriggerAction::Default;
  // Tags of the bodies the zone reacts to; empty: every body.
  std::vector<std::string> allowTriggers;
  engine::RefList<engine::GameObject> enableObjects;
  engine::RefList<engine::GameObject> disableObjects;
  // Raised when the zone fires (Default and Action) or an interaction completes.
  engine::Event<> events;
  int interactCount = 100;  // steps left of the interaction
  bool inProgress = false;
  float next = 0.0f;        // game time of the next step, seconds
  float stayTime = 0.05f;   // game seconds per step
  // A progress indicator carrying a UI image whose fill shows the steps left.
  engine::Ref<engine::GameObject> interactionFiller;

  void update() override;
  void awake() override { noteZone(); }
  void onTriggerEnter(engine::Collider& other) override;

  void Interact(const engine::Ref<engine::GameObject>& filler);
  void InteractOff();
  void SetStayTime(float seconds) { stayTime = seconds; }
  void EnableDisable();

  const char* zoneKind() const override { return "TriggerEvent"; }
  bool zoneTriggered() const override { return fired_; }
  void noteZone() { ReportedZone::note(go(), *this, world().sceneLoadCount()); }

 private:
  void setFill(float amount);
  void complete();
  bool fired_ = false;  // a zone fires at most once, even when several parts enter in one step
};
