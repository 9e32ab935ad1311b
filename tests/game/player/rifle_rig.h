#pragma once
// The player rig with rifle 0, as the gameplay scene builds it, with the rifle's values set to the
// defaults the rules are written against (bolt action, 30-round magazine, 90 in reserve).

#include "content/rifles.h"
#include "engine/ui/slider.h"
#include "game/core/game_play.h"
#include "game/mission/objective_manager.h"
#include "game/mission/target_count_manager.h"
#include "game/player/animated_gun.h"
#include "game/player/fps_input_controller.h"
#include "support/world_fixture.h"

namespace rifle_test {

class RifleRig : public testing_support::WorldFixture {
 public:
  void SetUp() override {
    WorldFixture::SetUp();
    rig = content::buildPlayerRig(w());
    gun = content::addRifle(w(), rig, 0);
    gun->FireRate = 0.2f;
    gun->CooldownTime = 0.8f;
    gun->Clip = 30;
    gun->ClipSize = 30;
    gun->AmmoPack = 90;
    gun->InfinityAmmo = false;
    gun->Spread = 0;
    gun->ZoomFOVLists = {40, 30, 20, 10};
    // A controller that never wakes: only its flags and the notice are used.
    auto holder = w().createObject("GamePlay");
    holder->setActive(false);
    game = holder->addComponent<GamePlay>();
    GamePlay::instance = game;
    notice = w().createObject("AmmoEnded");
    notice->setActive(false);
    game->AmmoEnded = notice;
    frames(1);
  }

  void TearDown() override {
    GamePlay::instance = nullptr;
    FPSInputController::instance = nullptr;
    WorldFixture::TearDown();
  }

  // Lets the scaled clock pass the fire rate of the first shot.
  void settle() { seconds(0.5); }
  int fired() const { return gun->shotsFired; }
  float slider() const { return rig.zoomSlider->value(); }

  content::PlayerRig rig;
  engine::Ref<AnimatedGun> gun;
  engine::Ref<GamePlay> game;
  engine::Ref<engine::GameObject> notice;
};

}  // namespace rifle_test
