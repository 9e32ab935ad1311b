#pragma once
// Human bodies built from named parts (Head, Torso, arms, legs), each part a "Flesh" hit zone
// pointing at the body's damage model, with a ragdoll template per body whose parts carry the same
// names, and a health bar over the head. Also the script's `aim NAME` hook that turns the player's
// view onto a part.

#include <string>

#include "engine/world.h"

namespace content {

struct BodyLook {
  engine::Color clothes{0.33f, 0.40f, 0.30f, 1.0f};
  engine::Color accent{0.85f, 0.1f, 0.1f, 1.0f};  // cap: tells a target kind apart
  engine::Color skin{0.8f, 0.65f, 0.5f, 1.0f};
};

// A standing human at `position` (its feet), facing +Z of `parent`, tagged `tag` ("Enemy",
// "civilian"). Targets pay 10 points; the head zone multiplies damage by 10.
engine::Ref<engine::GameObject> buildHumanBody(engine::World& world, const std::string& name, const std::string& tag,
                                               const engine::Ref<engine::GameObject>& parent, engine::Vec3 position,
                                               const BodyLook& look);

// The ragdoll template of a body of this look; its part names match the body's.
engine::Ref<engine::GameObject> ragdollTemplate(engine::World& world, const BodyLook& look);

// Sets content::scriptHooks().aim: turns the first-person controller's view (or the main camera)
// so that the camera's forward axis points at the named object; "Target/Head" is a path.
void registerAimHook();

}  // namespace content
