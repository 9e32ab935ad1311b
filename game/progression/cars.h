#pragma once
// One rifle's entry in the shop catalogue: base values, and per upgrade stat the value each of the
// four purchases gives and its price in coins and in diamonds. The shop holds one per rifle; the
// downloaded catalogue ("creature.json") replaces the table the shop scene carries.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class Cars {
 public:
  bool n = false;
  int Damage = 0;
  std::vector<int> Damageupgrdes;
  std::vector<int> DamageUpgradeprice;
  std::vector<int> DamageUpgradeDiamond;
  int clipsize = 0;
  std::vector<int> clipsizeupgrdes;
  std::vector<int> ClipSizeUpgradeprice;
  std::vector<int> ClipSizeUpgradeDiamond;
  int AmmoPack = 0;
  std::vector<int> AmmoPackupgrdes;
  std::vector<int> AmmoPackUpgradeprice;
  std::vector<int> AmmoPackUpgradeDiamond;
  int zoomLenth = 0;
  std::vector<int> ZoomLengthValues;
  std::vector<int> ZoomUpgradeprice;
  std::vector<int> ZoomUpgradeDiamond;
  int Stability = 0;
  std::vector<int> Stabilityupgrdes;
  std::vector<int> StabilityUpgradeprice;
  std::vector<int> StabilityUpgradeDiamond;
  int Range = 0;
  std::vector<int> Rangeupgrdes;
  std::vector<int> RangeUpgradeprice;
  std::vector<int> RangeUpgradeDiamond;
  int Reloadtime = 0;
  std::vector<int> Reloadtimeupgrdes;
  std::vector<int> ReloadtimeUpgradeprice;
  std::vector<int> ReloadtimeUpgradeDiamond;

  bool operator==(const Cars&) const = default;

  // Index rules the shop relies on, with upgrade limits of 3: every price array and the damage,
  // clip and ammunition value arrays hold at least 4 entries, ZoomLengthValues at least 4 and
  // Stabilityupgrdes at least 5. Returns an empty string when they hold, else the first breach.
  std::string checkIndexRules() const;
};

// Field-by-name mapping: keys are the member names, in any order; a missing key keeps the field,
// other keys are ignored. A key of the wrong type (a number where a list is expected, a fraction
// or a number beyond 32 bits where a whole number is) is an error naming the key; `from` is then
// left partly written, so callers read into a copy.
bool fromJson(const nlohmann::json& object, Cars& into, std::string& error);
void toJson(nlohmann::json& out, const Cars& from);
