// Survival and Hunter played in the real gameplay scene by small bots: a rifleman who shoots the
// nearest predator holds out through the waves; a hunter who shoots what each objective asks for
// completes them in turn; shooting the wrong kind fails the hunt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/gameplay_scene.h"
#include "engine/physics/physics_world.h"
#include "engine/state_report.h"
#include "game/characters/shark_ai.h"
#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"
#include "game/mission/objective_manager.h"
#include "kit/first_person_controller.h"
#include "support/world_fixture.h"

namespace {

using engine::Ref;
using engine::Vec3;

// The rifleman's run plays its three waves at 10 frames a second, which keeps it cheap in the
// sanitizer build; SNIPER_FULL_RUNS (scripts/predator-runs) plays it at 20.
float riflemanFrame() { return std::getenv("SNIPER_FULL_RUNS") != nullptr ? 1.0f / 20.0f : 1.0f / 10.0f; }

class PredatorModes : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    content::registerAll(w());
  }
  void start(const char* mode) {
    ASSERT_EQ(content::applyLaunchOptions(w(), {mode, 0, -1}), "");
    ASSERT_TRUE(w().loadSceneNow(content::kGameplayScene));
    frames(2);
    ASSERT_EQ(content::scriptHooks().tap(w(), "ok"), "");
    frames(1);
  }
  nlohmann::json state() { return engine::StateReport::collect(w()); }

  // Living creatures, nearest first, that `wanted` accepts.
  template <class F>
  Ref<SharkAI> nearest(F wanted) {
    Ref<SharkAI> best;
    float bestDistance = 1e9f;
    const Vec3 eye = GamePlay::instance->fpsCamera->position();
    for (const auto& c : w().findObjectsOfType<SharkAI>()) {
      if (c->reportHp() <= 0.0f || !wanted(*c)) continue;
      const float d = engine::distance(c->go().position(), eye);
      if (d < bestDistance) {
        bestDistance = d;
        best = c;
      }
    }
    return best;
  }

  // Turns the view onto the creature's head; false when there is nothing to aim with.
  bool aimAtHead(const SharkAI& c) {
    auto head = c.go().findChild("Head");
    auto motor = w().findObjectOfType<kit::FirstPersonController>();
    auto eye = GamePlay::instance->fpsCamera;
    if (!head || !motor || !eye) return false;
    const Vec3 d = head->position() - eye->position();
    const float len = d.length();
    const float yaw = std::atan2(d.x, d.z) * engine::kRad2Deg;
    const float pitch = -std::asin(d.y / len) * engine::kRad2Deg;
    motor->setView(yaw - motor->wobble().x - motor->cameraRotationOffset.y,
                   pitch + motor->viewKick + motor->wobble().y - motor->cameraRotationOffset.x);
    return true;
  }

  // One bot frame: aim at the chosen creature and hold the trigger while it is in range.
  template <class F>
  void hunt(F wanted, float range) {
    auto target = nearest(wanted);
    bool fire = false;
    if (target && engine::distance(target->go().position(), GamePlay::instance->fpsCamera->position()) < range)
      fire = aimAtHead(*target);
    w().input().setButton("Fire1", fire);
    frames(1, 1.0f / 20.0f);
  }
};

TEST_F(PredatorModes, RiflemanWhoShootsTheNearestPredatorSurvivesThreeWaves) {
  start("survival");
  // The banner of wave n + 1 comes when n waves are survived, at 60 * n seconds.
  const int survive = 3;
  const float frame = riflemanFrame();
  int wave = 0;
  bool alive = true;
  for (int f = 0; f < static_cast<int>((60 * survive + 20) / frame) && wave <= survive && alive; ++f) {
    // The script's own aim: the head of the nearest predator.
    auto target = nearest([](const SharkAI&) { return true; });
    const bool inRange =
        target && engine::distance(target->go().position(), GamePlay::instance->fpsCamera->position()) < 120.0f;
    w().input().setButton("Fire1", inRange && content::scriptHooks().aim(w(), "@Enemy/Head").empty());
    frames(1, frame);
    wave = GamePlay::instance->enemyWaves;
    alive = !GamePlay::instance->uiContainer.survivalRecordPanel->activeSelf() &&
            GamePlay::instance->failMessage.empty();
  }
  auto s = state();
  EXPECT_TRUE(alive) << "died at " << s["timer"]["seconds"] << " s in wave " << wave;
  EXPECT_GE(wave, survive + 1);
  EXPECT_GE(s["timer"]["seconds"].get<int>(), 60 * survive);
  EXPECT_GE(s["spawner"]["spawned"].get<int>(), 5 * survive);
  EXPECT_GE(s["spawner"]["difficulty"].get<int>(), survive + 2) << "one step per wave";
}

TEST_F(PredatorModes, HunterWhoShootsWhatEachObjectiveAsksForCompletesFive) {
  start("hunter");
  const int goal = 5;
  auto objectives = GamePlay::instance->hunterMode.objectiveManager;
  ASSERT_TRUE(objectives);
  auto isWanted = [&](const SharkAI& c) {
    for (std::size_t i = 0; i < objectives->targetNames.size(); ++i)
      if (c.go().name() == objectives->targetNames[i]) return objectives->targetsInLine[i].amount > 0;
    return false;
  };
  for (int f = 0; f < 20 * 600 && objectives->completed < goal && GamePlay::instance->failMessage.empty(); ++f)
    hunt(isWanted, 200.0f);
  auto s = state();
  EXPECT_EQ(GamePlay::instance->failMessage, "");
  EXPECT_GE(s["objectives"]["completed"].get<int>(), goal);
  EXPECT_EQ(s["objectives"]["index"], goal + 1) << "the next objective is drawn";
  for (const auto& c : s["characters"]["list"])
    if (c["kind"] == "SharkAI") EXPECT_EQ(c["tag"], "Hunt");
}

TEST_F(PredatorModes, ShootingTheWrongKindFailsTheHunt) {
  start("hunter");
  auto objectives = GamePlay::instance->hunterMode.objectiveManager;
  // Objective 1 wants the first kind only; anything else is the wrong kind.
  auto isWrong = [&](const SharkAI& c) { return c.go().name() != objectives->targetNames[0]; };
  for (int f = 0; f < 20 * 300 && GamePlay::instance->failMessage.empty(); ++f) hunt(isWrong, 160.0f);
  EXPECT_EQ(GamePlay::instance->failMessage, "You chose the wrong dinosaur to shoot!");
  seconds(2.5);
  EXPECT_EQ(w().activeScene(), "GameOver");
}

}  // namespace

namespace {

// The Stalker finishes with a leap: an idle rifleman on the tower is killed by it, and the leaper
// comes down at the tower's foot (not through the wall) and is gone 4.7 s after the leap began.
TEST_F(PredatorModes, StalkerLeapKillsTheIdleRiflemanAndLandsAtTheTowersFoot) {
  start("survival");
  Ref<SharkAI> leaper;
  double leapAt = 0.0;
  for (int f = 0; f < 20 * 90 && !leaper; ++f) {
    frames(1, 1.0f / 20.0f);
    for (const auto& c : w().findObjectsOfType<SharkAI>())
      if (c->jumpInProcess) leaper = c, leapAt = w().time().time;
  }
  ASSERT_TRUE(leaper) << "no Stalker leapt in 90 s";
  EXPECT_EQ(leaper->go().name(), "Stalker");
  Vec3 last = leaper->go().position();
  while (leaper && w().time().time < leapAt + 4.5) {
    last = leaper->go().position();
    frames(1, 1.0f / 20.0f);
  }
  auto s = state();
  EXPECT_TRUE(s["player"]["dead"].get<bool>()) << "the leap kills";
  const Vec3 tower = GamePlay::instance->player->position();
  const float fromTower = std::hypot(last.x - tower.x, last.z - tower.z);
  EXPECT_GT(fromTower, 4.0f) << "outside the tower's 7-unit walls";
  EXPECT_LT(fromTower, 15.0f) << "near the rifleman";
  EXPECT_LT(last.y, 3.0f) << "down on the ground";
  frames(10, 1.0f / 20.0f);  // to 5 s after the leap began
  EXPECT_FALSE(leaper) << "gone 4.7 s after the leap began";
}

}  // namespace
