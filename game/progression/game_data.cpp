/*
 * Builds the record a new player starts with: plain values in the initialiser lists, then the
 * rifle entries reset in place.
 */
#include "game/progression/game_data.h"

CarData::CarData()
    : GunId(0),
      Damageupgradecount(0),
      clipsizeupgradecount(0),
      AmmoPackupgradeCount(0),
      ZoomupgradeCount(0),
      Stabilityupgradecount(0),
      Rangeupgradecount(0),
      Reloadtimeupgradecount(0),
      unlocked(false) {}

GameData::GameData()
    : balance(100),
      Diamonds(1),
      TotalScore(0),
      levelsUnlocked(1),
      selectedCar(0),
      survivalRecord(0),
      huntingRecord(0),
      DamageUpgradeCount(0),
      maxclipsizeupgrade(3),
      maxAmmoPackupgrade(3),
      maxZoomupgrade(3),
      maxDamageUpgrade(3),
      maxStabilityUpgrade(3),
      maxRangeUpgrade(3),
      maxReloadTimeUpgrade(3),
      carData(kCarCount) {
  InitializeCarNames();
}

// Resets the entries that exist without changing their number, so carData must be sized first. On
// a used record it wipes upgrades and ownership.
void GameData::InitializeCarNames() {
  for (CarData& car : carData) car = CarData();
  if (!carData.empty()) carData[0].unlocked = true;
}
