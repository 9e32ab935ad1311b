/*
 * Draws the decided zone and distance while the kill camera holds the view, and hands the view
 * back to the player when this behaviour is destroyed.
 */
#include "game/player/as_bullet_cam.h"

#include <cstdio>

#include "engine/camera.h"
#include "engine/world.h"
#include "game/core/game_play.h"

void AS_BulletCam::onDestroy() {
  if (!engaged) return;
  engaged = false;
  auto gp = GamePlay::instance;
  if (!gp) return;
  gp->EnableUI();
  if (gp->fpsCamera) gp->fpsCamera->setActive(true);
}

void AS_BulletCam::onGui() {
  if (!engaged || caption.empty()) return;
  auto camera = getComponent<engine::Camera>();
  // An engaged camera that is switched off draws no caption.
  if (!camera || !camera->isActiveAndEnabled()) return;
  auto& gui = world().gui();
  const engine::Vec2 screen = gui.screenSize;
  // The caption and distance in a buffer kept by the camera: no allocation per frame.
  char metres[32];
  // One decimal is kept, so 87.46 reads "  87.5 m".
  std::snprintf(metres, sizeof metres, "  %.1f m", static_cast<double>(distance));
  label_.assign(caption).append(metres);
  const float h = screen.y * 0.08f;
  gui.label({screen.x * 0.2f, screen.y * 0.06f, screen.x * 0.6f, h}, label_, engine::Color(1.0f, 0.92f, 0.55f, 1.0f));
}
