#pragma once
// The save record: all of the player's progress (coins, diamonds, score, unlocked levels, the
// survival best time, upgrade limits, and each rifle's upgrades and ownership). One copy is live,
// held by SingltonClass; SaveLoadManager writes it whole to the save file after every change.

#include <vector>

// One rifle's progress. Counts run from 0 to their limit plus one (4 with the default limit 3).
class CarData {
 public:
  CarData();

  int GunId;
  int Damageupgradecount;
  int clipsizeupgradecount;
  int AmmoPackupgradeCount;
  int ZoomupgradeCount;
  int Stabilityupgradecount;
  int Rangeupgradecount;
  int Reloadtimeupgradecount;
  bool unlocked;  // the rifle is owned

  bool operator==(const CarData&) const = default;
};

class GameData {
 public:
  static constexpr int kCarCount = 5;  // one entry per rifle of the shop, index 0 to 4

  // The defaults: 100 coins, 1 diamond, level 1, limits 3, five rifles of which only 0 is owned.
  GameData();

  // Five fresh entries (all counts 0, locked), then rifle 0 owned.
  void InitializeCarNames();

  int balance;          // coins
  int Diamonds;
  int TotalScore;
  int levelsUnlocked;   // highest Campaign level that may be played
  int selectedCar;
  float survivalRecord; // best Survival time, seconds
  float huntingRecord;
  int DamageUpgradeCount;
  int maxclipsizeupgrade;
  int maxAmmoPackupgrade;
  int maxZoomupgrade;
  int maxDamageUpgrade;
  int maxStabilityUpgrade;
  int maxRangeUpgrade;
  int maxReloadTimeUpgrade;
  // Indexed by rifle. Never shorter than kCarCount once loaded: a file with fewer or empty
  // entries loads with fresh locked rifles in their place, so every rifle index is valid.
  std::vector<CarData> carData;

  bool operator==(const GameData&) const = default;
};
