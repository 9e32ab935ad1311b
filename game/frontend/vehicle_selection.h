#pragma once
// The weapon shop: browse the five rifles, buy locked ones with coins, buy upgrades of seven stats
// with coins or diamonds, look at the rifle through a follow camera, then pick an owned rifle and
// go on to the mode screen. Every time it opens it downloads its catalogue in the background; until
// that arrives, and whenever it fails, the table the scene carries stays in use.
//
// The last shop created stays in `instance`; its `PlayerID` is what the gameplay scene arms the
// player with, after the shop's scene is unloaded.

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/cars.h"

namespace platform {
class HttpGet;
}

// The catalogue asset: the bullet and the rifle template of each rifle, by rifle index. Upgrades
// write into these templates, so they reach every rifle and bullet made from them afterwards.
struct test {
  struct Cars {
    engine::Ref<engine::GameObject> Gun;
  };
  std::vector<engine::Ref<engine::GameObject>> bullet;
  std::vector<Cars> cars;
};

// The attachments shown on one rifle's shop model, one per upgrade count (0 to 4).
struct Gunparts {
  std::vector<engine::Ref<engine::GameObject>> scope;
  std::vector<engine::Ref<engine::GameObject>> maxine;
  std::vector<engine::Ref<engine::GameObject>> grip;
};

class CarData;
class GameData;
class VehicleSelection;

// One of the seven stats the shop upgrades: the shop's fields that show it, the record's count
// and limit, the catalogue's price lists, and the names of its two buy buttons. The scene lays
// the upgrade panel out from this table; the shop buys and refreshes by it.
struct ShopStat {
  enum Kind { Damage, Clip, Ammo, Zoom, Stability, Range, Reload };
  Kind kind;
  const char* label;  // what the panel calls it
  int CarData::*count;
  int GameData::*limit;
  engine::Ref<engine::GameObject> VehicleSelection::*buttons;
  engine::Ref<engine::Text> VehicleSelection::*valueText;
  engine::Ref<engine::Text> VehicleSelection::*coinText;
  engine::Ref<engine::Text> VehicleSelection::*diamondText;
  engine::Ref<engine::Image> VehicleSelection::*bar;
  std::vector<int> Cars::*coinPrices;
  std::vector<int> Cars::*diamondPrices;
  const char* coinButton;
  const char* diamondButton;
};

class VehicleSelection : public engine::Behaviour {
 public:
  // The seven stats in the panel's order.
  static const std::vector<ShopStat>& ShopStats();

  // The shop behaviour created last; fields readable after its scene is unloaded.
  static inline engine::Ref<VehicleSelection> instance;

  // Where the catalogue server is (scheme, host and port; the path is appended). A setting:
  // the command line's --catalogue replaces it.
  static inline std::string catalogueAddress = "http://127.0.0.1:8080";
  static constexpr const char* kCataloguePath = "/game/creature.json";
  static std::string CatalogueUrl();

  engine::Ref<engine::GameObject> UPgradebutton;
  engine::Ref<engine::GameObject> Loading;
  // Rifle index shown in the shop, 0 to 4; the scene's value when the shop opens.
  int PlayerID = 0;
  int Diamond = 0;
  engine::Ref<engine::Text> DiamondText;
  int balance = 0;
  engine::Ref<engine::Text> balanceText;
  std::vector<engine::Ref<engine::GameObject>> Players;
  int player = 0;
  std::vector<int> Prices;
  engine::Ref<engine::Text> price;
  std::vector<engine::Ref<engine::GameObject>> PlayerSpecs;
  engine::Ref<engine::GameObject> BuyDialouge;
  engine::Ref<engine::GameObject> NoCashDialouge;
  engine::Ref<engine::GameObject> BuyButton;
  engine::Ref<engine::GameObject> LockImage;
  test data1;
  // Per upgradeable stat, in the panel's order: the group of its two buy buttons, then its value
  // text, coin price, diamond price and bar. `ShopStats()` pairs them with the record's fields.
  engine::Ref<engine::GameObject> DamageBuyButtons, ClipBuyButtons, AmmoBuyButtons, ZoomBuyButtons,
      StabilityBuyButtons, RangeBuyButtons, ReloadtimeBuyButtons;
  engine::Ref<engine::Text> DamageT, DamageupgradepriceT, DamageupgradeDiamondT;
  engine::Ref<engine::Image> Damagebar;
  engine::Ref<engine::Text> clipsize, clipsizeupgradeprice, clipsizeupgradeDiamond;
  engine::Ref<engine::Image> clipcbar;
  engine::Ref<engine::Text> Ammosize, Ammosizeupgradeprice, AmmosizeupgradeDiamond;
  engine::Ref<engine::Image> Ammobar;
  engine::Ref<engine::Text> ZoomSize, AZoomSizeupgradeprice, ZoomSizeupgradeDiamond;
  engine::Ref<engine::Image> ZoomBar;
  engine::Ref<engine::Text> StabilityT, StabilityupgradepriceT, StabilityupgradeDiamondT;
  engine::Ref<engine::Image> Stabilitybar;
  engine::Ref<engine::Text> RangeT, RangeupgradepriceT, RangeupgradeDiamondT;
  engine::Ref<engine::Image> Rangebar;
  engine::Ref<engine::Text> ReloadtimeT, ReloadupgradepriceT, ReloadupgradeDiamondT;
  engine::Ref<engine::Image> Reloadbar;
  engine::Ref<engine::GameObject> GunUpgradePannel;
  engine::Ref<engine::GameObject> GunSelectionPannel;
  engine::Ref<engine::GameObject> BulletUpgradePannel;
  std::string path;
  std::string jsonstring;
  std::vector<Cars> jsonplayer;
  std::vector<Gunparts> gunpart;
  std::vector<engine::Ref<engine::GameObject>> gunpartcam;
  engine::Ref<engine::GameObject> Gunscameras;
  std::string buttonSound;

  // "scene" until a downloaded catalogue is installed, then "download".
  std::string catalogueSource = "scene";
  // Why the last download failed; empty while none has.
  std::string catalogueError;
  // Longest wait for the whole download, seconds [Limit: > 0]; a setting like the address.
  static inline float downloadTimeoutSeconds = 10.0f;
  static constexpr std::size_t kMaxCatalogueBytes = 1u << 20;

  void awake() override;
  void start() override;
  void update() override;

  void NextPlayer();
  void PrevsPlayer();
  void SelectPlayer();
  void BUyButtonClick();
  void BUyButtonNOClick();
  void BuyPlayer();
  void NoCashOkButton();
  void back();
  void openGunUpdatepannel();
  void backtogunselection();
  void openBulletUpdatepannel();
  void EnableMenu(const engine::Ref<engine::GameObject>& activeMenu);
  void GunpartCamera(int number);
  void UpdateButton(const std::string& button);
  void GetValues();
  void ChangeGunCamera();
  void PlayButtonSound();

  // Checks a downloaded catalogue and, when it is sound, installs it and refreshes the displays.
  // Returns an empty string, or why the table was kept.
  std::string InstallCatalogue(const std::string& body);
  // Writes the upgrades already bought (the live record's counts) into the rifle and bullet
  // templates, so that they hold in a new run as they did in the one they were bought in.
  void ApplyBoughtUpgrades();
  // The same for any record, catalogue and templates: damage into the bullets, clip and
  // ammunition into the rifles, each the value of the last purchase made.
  static void ApplyBoughtUpgrades(const GameData& record, const std::vector<Cars>& catalogue, const test& templates);

  // `PlayerID` of `instance`, alive or not; -1 (no choice) when no shop was opened in this run.
  static int Selected();

 private:
  engine::Routine WaitForRequest(std::shared_ptr<platform::HttpGet> request);
  void showOwnership();
  bool owned(int rifle) const;
};
