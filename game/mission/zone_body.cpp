/*
 * Finds the object whose tag speaks for a collider, builds trigger volumes, and logs the zones of
 * the current scene load. A zone's first note adds a line and stores its index in the zone; a
 * later note updates that line. A note from a different scene load empties the log first.
 */
#include "game/mission/zone_body.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"

namespace zones {

engine::GameObject& bodyOf(engine::Collider& collider) {
  if (auto rb = collider.attachedRigidbody()) return rb->go();
  engine::GameObject* o = &collider.go();
  // Without a rigid body, a "Flesh" part under an "Untagged" bone under a root tagged "Player"
  // resolves to the root.
  for (engine::GameObject* at = o; at;) {
    if (at->tag() != "Flesh" && at->tag() != "Untagged") return *at;
    auto up = at->parent();
    at = up ? up.get() : nullptr;
  }
  return *o;
}

void makeZoneVolume(engine::GameObject& zone, engine::Vec3 size) {
  auto box = zone.addComponent<engine::BoxCollider>();
  box->setSize(size);
  box->setIsTrigger(true);
  auto body = zone.addComponent<engine::Rigidbody>();
  body->setIsKinematic(true);
  body->setUseGravity(false);
}

}  // namespace zones

namespace {
struct ZoneLog {
  int sceneLoad = -1;
  std::vector<ReportedZone::Entry> entries;
};
ZoneLog& zoneLog() {
  static ZoneLog log;
  return log;
}
}  // namespace

void ReportedZone::note(const engine::GameObject& zone, const ReportedZone& z, int sceneLoad) {
  ZoneLog& log = zoneLog();
  if (log.sceneLoad != sceneLoad) {
    log.entries.clear();
    log.sceneLoad = sceneLoad;
  }
  // An index is good only for the scene load it was given in, because the log is cleared between
  // loads. A zone noted third holds index 2 and updates entries[2] when it fires.
  if (z.logScene_ == sceneLoad && z.logIndex_ >= 0 && z.logIndex_ < static_cast<int>(log.entries.size())) {
    log.entries[static_cast<std::size_t>(z.logIndex_)].triggered = z.zoneTriggered();
    return;
  }
  z.logScene_ = sceneLoad;
  z.logIndex_ = static_cast<int>(log.entries.size());
  log.entries.push_back({zone.name(), z.zoneKind(), z.zoneTriggered()});
}

const std::vector<ReportedZone::Entry>& ReportedZone::entries(int sceneLoad) {
  static const std::vector<Entry> none;
  return zoneLog().sceneLoad == sceneLoad ? zoneLog().entries : none;
}
