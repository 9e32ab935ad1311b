#pragma once
// The health of one body (player, soldier, target, creature, civilian): takes bullets and blows,
// gives pain and alarm feedback by the body's tag, and when health runs out reports the death,
// swaps the body for a ragdoll in its pose and pays the kill to the scorer.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "game/player/pain_fade.h"

class DamageManager : public engine::Behaviour {
 public:
  DamageManager() = default;
  DamageManager(const DamageManager&) = default;

  // Current health; set to maxHp before the first frame; may go below 0. First, beside the
  // base's fields: the frame's update reads nothing else.
  int hp = 100;
  int maxHp = 100;
  // Ragdoll templates; one picked at random on death. Empty: no ragdoll.
  engine::RefList<engine::GameObject> deadbody;
  float DeadBodyLifeTime = 60.0f;  // seconds the ragdoll stays
  // Only the first clip plays. Empty: silent.
  std::vector<std::string> hitsound;
  // Points this body pays when killed; bonuses of scoring hits add to it.
  int GiveScore = 10;
  // Distance value of the last bullet hit, handed to the scorer (units).
  float distancedamage = 0.0f;
  // The player's own body: its death pays nothing.
  bool IsPlayer = false;
  engine::Ref<engine::GameObject> healthBar;
  // The player's: an image whose fill amount shows health; other bodies: its local scale x does.
  engine::Ref<engine::GameObject> healthBarFiller;
  // Shot-kind code handed to the scorer on death (0 body, 1 head, 2 arm, 3 leg, 4 ass).
  int deadsuffix = 0;
  // Velocity of the last bullet hit (units per second) and the zone it hit; the ragdoll part of
  // that name takes the velocity as an impulse.
  engine::Vec3 hitvelocity;
  engine::Ref<engine::GameObject> hitobject;
  engine::Vec3 hitpoint;
  engine::Ref<engine::GameObject> bloodPrefab;
  std::string shotType;
  // The hit-direction code of the last blow with an attacker (1 front, 2 back, 3 right, 4 left;
  // 0 none yet), for the player's indicator.
  int lastHitDirection = 0;
  // The player's pain fader, found on the player input's pain picture at each blow.
  engine::Ref<PainFade> fader;
  // The ragdoll made on death; absent before it, or once its lifetime ran out.
  engine::Ref<engine::GameObject> ragdoll;

  void start() override;
  void update() override;

  // A blow from an enemy, a creature or a hazard: lowers health whatever it is, with pain, hit
  // direction (when `attacker` is given) or alarm by the body's tag.
  void ApplyDamage(int damage, const engine::Ref<engine::GameObject>& attacker);
  // A bullet: true when the body is dead now or was already (then nothing changes).
  virtual bool ApplyDamage(int damage, engine::Vec3 velosity, const engine::Ref<engine::GameObject>& hit,
                           float distance);
  // The kit's ray path reports through this form; bullets of this game apply damage through the
  // bullet form, so it changes nothing.
  virtual bool ApplyDamage(int damage, engine::Vec3 velosity, const engine::Ref<engine::GameObject>& hit,
                           float distance, int suffix);
  void ApplyHitDirection(const engine::GameObject& hitTransform);
  // A scoring hit: adds `bonus` to GiveScore and shows the pop-up.
  void Shot(const std::string& shotType, int bonus);
  void Dead(int suffix);
  virtual void AfterDead(int suffix);
  void CopyTransformsRecurse(const engine::GameObject& src, engine::GameObject& dst);

  // The code for a signed angle (degrees, about up) from the player's facing to the attacker's.
  static int HitDirectionCode(float signedAngleDegrees);
};
