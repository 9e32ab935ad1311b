#pragma once
// The five rifles of the shop as templates, built from assets/data/rifles.json, and the player rig
// of the gameplay scene that carries whichever of them is chosen.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "game/player/fps_input_controller.h"
#include "game/progression/game_data.h"

namespace content {

inline constexpr int kRifleCount = 5;
// Scope models per rifle: one per zoom upgrade count the shop allows (0 to 4).
inline constexpr int kScopeModels = 5;

// The values a designer sets per rifle. Missing keys in the data file keep these.
struct RifleSpec {
  std::string name = "Rifle";
  engine::Color colour{0.28f, 0.3f, 0.26f, 1.0f};
  float fireRate = 0.5f;        // seconds between shots
  float kickPower = 6.0f;       // view kick per shot, degrees
  float cooldownTime = 0.6f;    // seconds after a bolt-action shot
  float boltTime = 0.35f;       // normalised point of the bolt action where the case flies out
  float boltSeconds = 1.1f;     // length of the bolt action [Limit: > 0]
  float reloadSeconds = 2.4f;   // length of the reload [Limit: > 0]
  std::vector<float> zoomFov{40, 30, 22, 15, 10};  // degrees per zoom step, never empty
  int spread = 0;               // thousandths per axis [Limit: >= 0]
  int bulletNum = 1;            // [Limit: >= 1]
  bool semiAuto = false;
  bool infinityAmmo = false;
  int clip = 5;
  int clipSize = 5;
  int ammoPack = 25;
  int ammoPackMax = 25;
  float mouseSensitive = 1.0f;
  float bulletLifetime = 5.0f;  // seconds
  // What the rifle's bullet carries: base damage (a head zone multiplies it by 10), launch speed
  // factor, and how far the shot is decided (units).
  int damage = 10;              // [Limit: >= 1]
  float muzzleVelocity = 790.0f;  // [Limit: > 0]
  float range = 400.0f;         // units [Limit: > 0]
  // Aim wobble with the scope up and breathing normally, degrees per axis [Limit: >= 0].
  float sway = 0.6f;
  // The values after 1, 2, 3 and 4 upgrades bought in the shop; short lists repeat their last
  // entry, empty ones keep the base value.
  std::vector<int> damageUpgrades;
  std::vector<float> rangeUpgrades;
  std::vector<float> swayUpgrades;    // stability: degrees of wobble
  std::vector<float> reloadUpgrades;  // reload time: seconds
  // Zoom: each upgrade adds one deeper scope step below `zoomFov`, field of view in degrees;
  // every entry is below the one before it (and below the last of `zoomFov`).
  std::vector<float> zoomUpgrades;

  int damageAt(int upgrades) const;
  float rangeAt(int upgrades) const;
  float swayAt(int upgrades) const;
  float reloadAt(int upgrades) const;
  // The scope's steps with `upgrades` zoom upgrades: `zoomFov` and the first `upgrades` entries
  // of `zoomUpgrades`.
  std::vector<float> zoomAt(int upgrades) const;
};

// Reads the rifle table. Always returns kRifleCount entries: a missing or unreadable file, or one
// with fewer entries, leaves the built-in rifles in place and says why in `error`. Values out of
// their limits are brought into them.
std::vector<RifleSpec> loadRifleSpecs(const std::filesystem::path& file, std::string* error = nullptr);

// The rifle templates of this world in shop order, built on first use from the data file in the
// streaming-assets folder and kept for the world's lifetime (across scene loads), so that shop
// upgrades written into them reach every rifle made from them afterwards.
std::vector<engine::Ref<engine::GameObject>> rifleTemplates(engine::World& world);
// The bullet template each rifle fires, in shop order.
std::vector<engine::Ref<engine::GameObject>> bulletTemplates(engine::World& world);

// Writes what the upgrades bought in `record` give into each rifle's templates: bullet damage and
// range, the scope's steps (zoom), the aim wobble (stability) and the reload's length, so that a
// rifle made from them afterwards plays as the player paid for. Clip and ammunition upgrades are
// written by the shop itself.
void applyRifleUpgrades(engine::World& world, const GameData& record);

struct PlayerRig {
  engine::Ref<engine::GameObject> root;          // tagged "Player"; weapon handler, controller, input
  engine::Ref<engine::Camera> camera;            // the player camera, tagged "MainCamera"
  engine::Ref<engine::GameObject> weaponHolder;  // the rifle copy goes under it
  engine::Ref<FPSInputController> input;
  engine::Ref<engine::Slider> zoomSlider;
  engine::Ref<engine::GameObject> scopeOverlay;
  engine::Ref<engine::GameObject> painImage;
  engine::Ref<engine::Text> ammoText;
};

// Builds the player rig at the origin with its HUD parts on `hudCanvas` (a new canvas when
// absent). It carries no rifle: the gameplay controller creates the chosen template's copy under
// `weaponHolder`; addRifle does the same for scenes without one. Also registers the rifle's
// fields in the headless report.
PlayerRig buildPlayerRig(engine::World& world, const engine::Ref<engine::GameObject>& hudCanvas = {});

// A copy of rifle `index` (wrapped into 0..4) under the rig's weapon holder.
engine::Ref<AnimatedGun> addRifle(engine::World& world, const PlayerRig& rig, int index);

// Adds "rifle" to the headless report: the player's rifle's rounds, state and zoom, the camera's
// field of view and the bullets fired and alive. Safe to call more than once.
void registerRifleReport();

}  // namespace content
