#include "game/combat/damage_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/world.h"
#include "game/characters/enemy_ai.h"
#include "game/characters/npc_pool_manager.h"
#include "game/combat/hit_body.h"
#include "game/combat/score_manager.h"
#include "game/core/game_play.h"
#include "game/player/as_bullet.h"
#include "game/player/damage_indicator.h"
#include "game/player/fps_input_controller.h"
#include "game/player/pain_fade.h"
#include "kit/first_person_controller.h"
#include "kit/kit_registry.h"

namespace {
constexpr const char* kCivilianAlarm = "Civilian in Danger. Help !!!";
constexpr float kBodyRemovalSeconds = 1.0f;

// People the player must not harm: a kill counts as a civilian's and pays nothing. Only the
// "civilian" ones join the registry (soldiers chase or flee from those); prisoners and boatmen
// are held in place.
bool innocent(const engine::GameObject& o) {
  return o.compareTag("civilian") || o.compareTag("prisoner") || o.compareTag("boatman");
}
}  // namespace

void DamageManager::start() {
  hp = maxHp;
  auto registry = NPCPoolManager::instance;
  if (!registry) return;
  if (go().compareTag("Enemy")) registry->RegisterEnemyNPC(gameObject());
  else if (go().compareTag("civilian")) registry->RegisterCivilianNPC(gameObject());
}

void DamageManager::update() {
  // Dead deactivates the body, so this runs once however many hits brought hp down.
  if (hp <= 0) Dead(deadsuffix);
}

void DamageManager::ApplyDamage(int damage, const engine::Ref<engine::GameObject>& attacker) {
  hp -= damage;
  if (go().compareTag("Player")) {
    if (auto input = getComponent<FPSInputController>(); input && input->painImage)
      fader = input->painImage->getComponent<PainFade>();
    const bool fading = fader && fader->IsFading();
    if (!fading && !hitsound.empty())
      if (auto audio = getComponent<engine::AudioSource>()) audio->playOneShot(hitsound.front());
    if (fader) fader->StartFader();
    if (healthBar && healthBarFiller)
      if (auto image = healthBarFiller->getComponent<engine::Image>())
        image->setFillAmount(static_cast<float>(hp) / static_cast<float>(maxHp));
    if (attacker) ApplyHitDirection(*attacker);
  } else if (innocent(go())) {
    if (!hitsound.empty())
      if (auto audio = getComponent<engine::AudioSource>()) audio->playOneShot(hitsound.front(), 1.0f);
    if (auto gp = GamePlay::instance) gp->SetEnemyAlarm(kCivilianAlarm);
  }
}

bool DamageManager::ApplyDamage(int damage, engine::Vec3 velosity, const engine::Ref<engine::GameObject>& hit,
                                float distance) {
  if (hp <= 0) return true;
  hitvelocity = velosity;
  hitobject = hit;
  distancedamage = distance;
  hp -= damage;
  if (go().compareTag("Enemy")) {
    if (auto enemy = getComponent<EnemyAI>()) enemy->Flinch(velosity, hit);
    if (!hitsound.empty())
      if (auto audio = getComponent<engine::AudioSource>()) audio->playOneShot(hitsound.front());
    if (healthBar) {
      healthBar->setActive(true);
      const float fraction = static_cast<float>(hp) / static_cast<float>(maxHp);
      if (fraction > 0.0f && healthBarFiller) {
        engine::Vec3 s = healthBarFiller->localScale();
        s.x = fraction;
        healthBarFiller->setLocalScale(s);
      }
    }
  }
  return hp <= 0;
}

bool DamageManager::ApplyDamage(int, engine::Vec3, const engine::Ref<engine::GameObject>&, float, int) {
  return true;
}

int DamageManager::HitDirectionCode(float a) {
  if (a > 40.0f && a < 120.0f) return 4;
  if (a > -120.0f && a < -60.0f) return 3;
  if (a > -140.0f && a < 140.0f) return 2;
  return 1;
}

void DamageManager::ApplyHitDirection(const engine::GameObject& hitTransform) {
  auto motor = world().findObjectOfType<kit::FirstPersonController>();
  if (!motor) return;
  const engine::GameObject& rig = motor->go();
  // The attacker's facing decides, not where it stands.
  const float a = engine::signedAngle(rig.forward(), hitTransform.forward(), rig.up());
  lastHitDirection = HitDirectionCode(a);
  if (auto indicator = DamageIndicator::instance) indicator->ShowDamageDirection(lastHitDirection);
}

void DamageManager::Shot(const std::string& type, int bonus) {
  GiveScore += bonus;
  if (auto gp = GamePlay::instance) gp->GiveScorePopUp(GiveScore, type);
}

void DamageManager::Dead(int suffix) {
  auto& w = world();
  auto body = gameObject();
  // The kill is paid before the controller hears of it: the last target's death hands the score
  // to the results screen at once, and that score must include this kill.
  // The kill is told by the zone the last bullet hit (a head kill is a head shot); a body that
  // died another way keeps its own code.
  if (hitobject)
    if (auto zone = hitobject->getComponent<Hit_Body>()) suffix = zone->suffix;
  if (!IsPlayer) AfterDead(suffix);
  if (go().compareTag("Enemy") || go().compareTag("Hunt")) {
    if (auto gp = GamePlay::instance) gp->EnemyKilled(body);
  } else if (innocent(go())) {
    if (auto gp = GamePlay::instance) gp->CivilianKilled();
  } else if (go().compareTag("Player")) {
    if (auto gp = GamePlay::instance) {
      if (gp->cfPanel) gp->cfPanel->setActive(false);
      gp->failMessage = "You are dead ! Try again ?";
    }
  }
  deadbody.removeAbsent();
  if (!deadbody.empty()) {
    const int pick = w.random().range(0, static_cast<int>(deadbody.size()));
    ragdoll = w.instantiate(deadbody[static_cast<std::size_t>(pick)], go().position(), go().rotation());
    if (ragdoll) {
      CopyTransformsRecurse(go(), *ragdoll);
      w.destroy(ragdoll, DeadBodyLifeTime);
    }
  }
  w.destroy(go(), kBodyRemovalSeconds);
  go().setActive(false);
}

void DamageManager::AfterDead(int suffix) {
  if (innocent(go())) return;
  if (auto scorer = ScoreManager::instance) scorer->AddScore(GiveScore, distancedamage, suffix);
}

void DamageManager::CopyTransformsRecurse(const engine::GameObject& src, engine::GameObject& dst) {
  auto fx = src.findChild("FX");
  dst.setRotation(src.rotation());
  dst.setPosition(src.position());
  // Moving the effects under dst changes dst's children: walk a snapshot.
  const auto children = dst.children();
  for (const auto& c : children) {
    if (c->destroyed()) continue;
    auto match = src.findChild(c->name());
    if (!match) continue;
    if (fx) fx->setParent(dst.self());
    CopyTransformsRecurse(*match, *c);
  }
  if (hitobject.assigned() && dst.name() == hitobject->name()) {
    if (auto camera = kit::KitRegistry::actionCamera<ActionCameraLink>()) camera->ObjectLookAt = dst.self();
    if (auto rb = dst.getComponent<engine::Rigidbody>()) rb->addForce(hitvelocity, engine::ForceMode::Impulse);
  }
}
