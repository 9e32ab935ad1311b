#pragma once
// The player's scoped rifle: fires bullets from the centre of the scope camera, cycles a bolt
// between shots, reloads from a reserve, zooms the player camera through field-of-view steps, sways
// with the player's movement, draws the crosshair and ejects shells.
//
// This base class plays its action with named clips (a ClipPlayer); AnimatedGun plays it with an
// animator driven by triggers. Either way the action state machine is:
//   0 ready, 1 cooldown after a bolt-action shot, 2 bolt cycling, 3 reload requested, 4 reloading.

#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/ui/image.h"
#include "kit/first_person_controller.h"
#include "kit/kit_weapon.h"

// A picture drawn by the immediate-mode GUI: the texture's name and its size in pixels.
struct GunPicture {
  std::string texture;  // empty: no picture
  engine::Vec2 size;    // pixels
  bool isSet() const { return !texture.empty(); }
  bool operator==(const GunPicture&) const = default;
};

class Gun : public kit::KitWeapon {
 public:
  enum State { kReady = 0, kCooldown = 1, kBolt = 2, kReloadRequested = 3, kReloading = 4 };

  Gun() = default;
  Gun(const Gun&) = default;

  engine::Ref<engine::Image> my;  // not used by the rifle
  // The selected rifle; inactive rifles ignore fire, zoom steps, updates and the crosshair.
  bool Active = true;
  // Crosshair drawing allowed; overwritten every frame by the player input.
  bool showCrosshair = true;
  // Template of what is fired; nothing is fired without it.
  engine::Ref<engine::GameObject> Bullets;
  float LifeTimeBullet = 5.0f;  // seconds each fired bullet lives
  // Template of the ejected case; must carry a Rigidbody. Created at ShellSpawn, whose right axis
  // is the ejection direction.
  engine::Ref<engine::GameObject> Shell;
  engine::Ref<engine::GameObject> ShellSpawn;
  engine::Ref<engine::GameObject> MuzzlePoint;
  engine::Ref<engine::GameObject> MuzzleFX;  // template of the muzzle flash, lives 3 seconds
  // The player camera that is zoomed and from whose centre bullets leave.
  engine::Ref<engine::Camera> NormalCamera;
  float FireRate = 0.2f;   // minimum seconds between two shots
  float KickPower = 10.0f; // view kick per shot, degrees
  // Field of view (degrees) per zoom step; step 0 is the slider's first, mildest scope step.
  std::vector<float> ZoomFOVLists;
  // Scope models, one per zoom upgrade count (AnimatedGun only).
  engine::RefList<engine::GameObject> scopes;
  int IndexZoom = 0;      // index into ZoomFOVLists
  engine::Vec2 Offset;    // aim offset, thousandths of a direction per unit
  float CooldownTime = 0.8f;  // seconds after a bolt-action shot before the bolt may cycle
  float BoltTime = 0.35f;     // normalised time of the bolt action at which the case flies out
  GunPicture CrosshairImg;
  GunPicture AimingCrosshair;  // while the aim rests on flesh
  GunPicture CrosshairZoom;    // not used
  GunPicture tempCrosshair;    // the normal crosshair, remembered when the rifle is created
  bool HideGunWhileZooming = true;
  std::string SoundGunFire;
  std::string SoundBoltEnd;
  std::string SoundBoltStart;
  std::string SoundReloadStart;
  std::string SoundReloadEnd;
  float MouseSensitive = 1.0f;  // look multiplier when not zoomed
  bool Zooming = false;         // scope up; written every frame by the player input
  bool SemiAuto = false;        // true: the shot chambers the next round; false: bolt action
  bool InfinityAmmo = true;     // reloads take nothing from the reserve
  int BulletNum = 1;            // bullets per shot
  int Spread = 0;               // random spread per axis, whole thousandths [Limit: >= 0]
  int Clip = 30;                // rounds in the magazine, not counting the chambered one
  int ClipSize = 30;
  int AmmoIn = 1;               // rounds ready to fire; the level's allowance in this game
  int AmmoPack = 90;            // reserve
  int AmmoPackMax = 90;         // not used by the rifle
  float MouseSensitiveZoom = 0.5f;  // look multiplier when zoomed; recomputed every zoomed frame
  // Aim wobble with the scope up and breathing normally, degrees per axis; the shop's stability
  // upgrades lower it. Written to the player's controller every frame. [Limit: >= 0]
  float Sway = 0.6f;
  bool boltout = false;         // the case of this bolt cycle has been ejected
  double timefire = 0.0;        // scaled clock of the last shot, seconds
  int gunState = kReady;
  engine::Ref<engine::AudioSource> audiosource;
  float fovTemp = 60.0f;        // unzoomed field of view, degrees
  double cooldowntime = 0.0;    // scaled clock at which the last cooldown began, seconds
  engine::Quat rotationTemp;    // rest local pose
  engine::Vec3 positionTemp;
  std::string IdlePose = "Idle";
  std::string ShootPose = "Shoot";
  std::string ReloadPose = "Reload";
  std::string BoltPose = "Bolt";
  engine::Ref<kit::FirstPersonController> FPSmotor;
  engine::Ref<engine::ClipPlayer> animation;

  // The rifle's index in the shop (0 to 4), whose zoom upgrades pick the scope model; -1 for a
  // rifle outside the shop, which then uses the save record's selected rifle.
  int rifleIndex = -1;
  // Bullets this rifle has fired since it was created (the headless report counts them).
  int shotsFired = 0;

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onGui() override;

  void assignCamera(const engine::Ref<engine::Camera>& camera, float unzoomedFieldOfView) override;
  void SetActive(bool active) override;

  // Overridable operations, in slot order.
  virtual void UpdateFixedGun();
  virtual void UpdateGun();
  void ZoomDelta(int step) override;
  void Reload() override;
  void Zoom() override;
  void ZoomToggle() override;
  void OffsetAdjust(engine::Vec2 delta) override;
  virtual void ShootAnimation();
  void Shoot() override;

  void ShowAimingCrosshair() { CrosshairImg = AimingCrosshair; }
  void ShowMainCrosshair() { CrosshairImg = tempCrosshair; }
  void ToggleCrosshair() {}

  // Bullets fired by this rifle that still exist.
  int liveBullets() const;

 protected:
  // Step 1 of every frame, whatever the state: the rifle model hides behind the scope.
  void hideModelWhileZooming();
  // Field of view, look sensitivity, aim wobble and sound pitch; the end of every frame's update.
  void updateZoomAndPitch();
  void ejectShell();
  // While zoomed, the bolt rolls and kicks the view: (roll degrees, kick) at the bolt's start and
  // when its shell comes out.
  void boltKick(float rollDegrees, float kick);
  // Magazine from the reserve, or full when the reserve is infinite.
  void refill();
  void playSound(const std::string& clip);
  double now() const;
  void findMotor();

 private:
  engine::RefList<engine::GameObject> firedBullets_;
  std::string currentClip_;  // the clip player's current clip (clip-driven variant)
};
