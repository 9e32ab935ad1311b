#pragma once
// The save record: all of the player's progress (coins, diamonds, score, unlocked levels, the
// survival best time, upgrade limits, and each rifle's upgrades and ownership). One copy is live,
// held by SingltonClass; SaveLoadManager writes it whole to the save file after every change.

#include <cstdint>
#include <limits>
#include <vector>

// `value + amount`, held at the save file's Int32 limits instead of wrapping round (a large
// balance must not come back negative).
inline int addSaturated(int value, std::int64_t amount) {
  const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<int>(sum);
}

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
  // Indexed by rifle. Never shorter than kCarCount once loaded: a file with fewer, null or empty
  // entries loads with the default record's entries in their place (rifle 0 owned, the rest fresh
  // and locked), so every rifle index is valid.
  std::vector<CarData> carData;

  bool operator==(const GameData&) const = default;
};
