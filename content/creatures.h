#pragma once
// The creatures of Hunter and Survival, made in code: low-poly bodies of three plans (a slim
// biped, a plated quadruped, a great biped) in a kind's colours and size, with "Head", "Body" and
// "Legs" hit zones, legs that move, a bite, and a carcass that falls on its side. Their kinds and
// looks are read from modes.json.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/world.h"

namespace content {

struct CreatureLook {
  std::string name;   // the kind: the creature's object name, as objectives and kills match it
  std::string plan = "raptor";  // "raptor", "stego" or "rex"
  float scale = 1.0f;
  engine::Color skin{0.4f, 0.45f, 0.25f, 1.0f};
  engine::Color belly{0.7f, 0.65f, 0.45f, 1.0f};
  engine::Color accent{0.8f, 0.3f, 0.1f, 1.0f};
  float walkSpeed = 3.0f;   // speed factors of the predator (0.6 * factor units per second)
  float runSpeed = 10.0f;
  int maxHp = 100;
  int score = 20;           // points the kill pays
  int attackDamage = 10;
  float attackDistance = 10.0f;
  bool jumpAttack = false;  // finishes with a leap that kills what it lands on
  float headMult = 25.0f;   // bullet damage multipliers of the zones
  float bodyMult = 6.0f;
};

struct CreatureSet {
  std::vector<CreatureLook> survival;  // predators
  std::vector<CreatureLook> hunter;    // the three hunted kinds, in objective order
  float hunterRoamRadius = 260.0f;     // roamers beyond this from the vantage point leave
};

// Reads the creature looks of modes.json. A missing field keeps its default; a broken file gives
// an empty set and the reason in `error`.
bool parseCreatureSet(const std::string& text, CreatureSet& set, std::string& error);
CreatureSet loadCreatureSet(const std::filesystem::path& dataDir, std::string& error);

// A spawnable creature: a template (kept for the world's lifetime, one per look and tag) carrying
// its SharkAI (a ground predator), damage model, rigid body and zones. `tag` is "Enemy" or "Hunt".
engine::Ref<engine::GameObject> creatureTemplate(engine::World& world, const CreatureLook& look, const std::string& tag);

// The body alone, animated by its gait but without behaviour or physics, for cutscenes.
engine::Ref<engine::GameObject> creatureModel(engine::World& world, const CreatureLook& look,
                                              const engine::Ref<engine::GameObject>& parent, engine::Vec3 position,
                                              float yawDegrees);

}  // namespace content
