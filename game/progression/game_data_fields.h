#pragma once
// The save record's fields by name, in declared order (which is also their order in the file).
// The codec and the save tool both walk these tables, so a field is named in one place only.

#include "game/progression/game_data.h"

namespace game_data_fields {

struct IntField {
  const char* name;
  int GameData::*field;
};
struct FloatField {
  const char* name;
  float GameData::*field;
};
struct CarField {
  const char* name;
  int CarData::*field;
};

// balance .. selectedCar, then the two floats, then DamageUpgradeCount .. maxReloadTimeUpgrade.
inline constexpr IntField kHeadInts[] = {{"balance", &GameData::balance},
                                         {"Diamonds", &GameData::Diamonds},
                                         {"TotalScore", &GameData::TotalScore},
                                         {"levelsUnlocked", &GameData::levelsUnlocked},
                                         {"selectedCar", &GameData::selectedCar}};
inline constexpr FloatField kFloats[] = {{"survivalRecord", &GameData::survivalRecord},
                                         {"huntingRecord", &GameData::huntingRecord}};
inline constexpr IntField kTailInts[] = {{"DamageUpgradeCount", &GameData::DamageUpgradeCount},
                                         {"maxclipsizeupgrade", &GameData::maxclipsizeupgrade},
                                         {"maxAmmoPackupgrade", &GameData::maxAmmoPackupgrade},
                                         {"maxZoomupgrade", &GameData::maxZoomupgrade},
                                         {"maxDamageUpgrade", &GameData::maxDamageUpgrade},
                                         {"maxStabilityUpgrade", &GameData::maxStabilityUpgrade},
                                         {"maxRangeUpgrade", &GameData::maxRangeUpgrade},
                                         {"maxReloadTimeUpgrade", &GameData::maxReloadTimeUpgrade}};
// Every CarData member but `unlocked`, which is the one Boolean.
inline constexpr CarField kCarInts[] = {{"GunId", &CarData::GunId},
                                        {"Damageupgradecount", &CarData::Damageupgradecount},
                                        {"clipsizeupgradecount", &CarData::clipsizeupgradecount},
                                        {"AmmoPackupgradeCount", &CarData::AmmoPackupgradeCount},
                                        {"ZoomupgradeCount", &CarData::ZoomupgradeCount},
                                        {"Stabilityupgradecount", &CarData::Stabilityupgradecount},
                                        {"Rangeupgradecount", &CarData::Rangeupgradecount},
                                        {"Reloadtimeupgradecount", &CarData::Reloadtimeupgradecount}};

}  // namespace game_data_fields
