#include "game/player/as_bullet_cam.h"

#include "game/core/game_play.h"

void AS_BulletCam::onDestroy() {
  if (!engaged) return;
  engaged = false;
  auto gp = GamePlay::instance;
  if (!gp) return;
  gp->EnableUI();
  if (gp->fpsCamera) gp->fpsCamera->setActive(true);
}
