/*
 * Maps a catalogue entry to and from JSON through one table, kFields, which pairs each key with a
 * pointer to the member it fills. Reading, writing and the length check all walk that table, so a
 * new member needs a row there to take part. fromJson checks types only; list lengths are left to
 * checkIndexRules, which is run on an entry already filled.
 */
#include "game/progression/cars.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <variant>

namespace {

using IntField = int Cars::*;
using BoolField = bool Cars::*;
using ListField = std::vector<int> Cars::*;

// The alternative held by the variant tells the loops below the member's type, and so which JSON
// type is accepted. A row without a minimum gets 0, which any list meets.
struct Field {
  const char* key;
  std::variant<BoolField, IntField, ListField> member;
  std::size_t minimumEntries = 0;  // list fields only
};

// Declared order of the record, which is also the order the catalogue is written in.
const Field kFields[] = {
    {"n", &Cars::n},
    {"Damage", &Cars::Damage},
    {"Damageupgrdes", &Cars::Damageupgrdes, 4},
    {"DamageUpgradeprice", &Cars::DamageUpgradeprice, 4},
    {"DamageUpgradeDiamond", &Cars::DamageUpgradeDiamond, 4},
    {"clipsize", &Cars::clipsize},
    {"clipsizeupgrdes", &Cars::clipsizeupgrdes, 4},
    {"ClipSizeUpgradeprice", &Cars::ClipSizeUpgradeprice, 4},
    {"ClipSizeUpgradeDiamond", &Cars::ClipSizeUpgradeDiamond, 4},
    {"AmmoPack", &Cars::AmmoPack},
    {"AmmoPackupgrdes", &Cars::AmmoPackupgrdes, 4},
    {"AmmoPackUpgradeprice", &Cars::AmmoPackUpgradeprice, 4},
    {"AmmoPackUpgradeDiamond", &Cars::AmmoPackUpgradeDiamond, 4},
    {"zoomLenth", &Cars::zoomLenth},
    {"ZoomLengthValues", &Cars::ZoomLengthValues, 4},
    {"ZoomUpgradeprice", &Cars::ZoomUpgradeprice, 4},
    {"ZoomUpgradeDiamond", &Cars::ZoomUpgradeDiamond, 4},
    {"Stability", &Cars::Stability},
    {"Stabilityupgrdes", &Cars::Stabilityupgrdes, 5},
    {"StabilityUpgradeprice", &Cars::StabilityUpgradeprice, 4},
    {"StabilityUpgradeDiamond", &Cars::StabilityUpgradeDiamond, 4},
    {"Range", &Cars::Range},
    {"Rangeupgrdes", &Cars::Rangeupgrdes},  // shown nowhere, so any length will do
    {"RangeUpgradeprice", &Cars::RangeUpgradeprice, 4},
    {"RangeUpgradeDiamond", &Cars::RangeUpgradeDiamond, 4},
    {"Reloadtime", &Cars::Reloadtime},
    {"Reloadtimeupgrdes", &Cars::Reloadtimeupgrdes},
    {"ReloadtimeUpgradeprice", &Cars::ReloadtimeUpgradeprice, 4},
    {"ReloadtimeUpgradeDiamond", &Cars::ReloadtimeUpgradeDiamond, 4},
};

// Accepts a whole number that fits an int and otherwise leaves out untouched. A number written
// with a fraction, even 3.0, is held as floating point and so refused.
bool readInt(const nlohmann::json& v, int& out) {
  // Unsigned is tested first because is_number_integer is true for unsigned values too, and one
  // above the signed 64-bit range would not survive the signed read below.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  return false;
}

}  // namespace

std::string Cars::checkIndexRules() const {
  for (const Field& f : kFields) {
    const auto* list = std::get_if<ListField>(&f.member);
    if (!list) continue;
    // list points to a pointer to member: one star reads the table's entry, and ->* applies it to
    // this object.
    const auto& values = this->**list;
    if (values.size() < f.minimumEntries)
      return std::string("\"") + f.key + "\" has " + std::to_string(values.size()) + " entries, at least " +
             std::to_string(f.minimumEntries) + " are needed";
  }
  return {};
}

bool fromJson(const nlohmann::json& object, Cars& into, std::string& error) {
  if (!object.is_object()) {
    error = "a catalogue entry is not an object";
    return false;
  }
  // Rows are visited in table order, so with several bad keys the error names the first in the
  // table, not in the file.
  for (const Field& f : kFields) {
    auto it = object.find(f.key);
    if (it == object.end()) continue;
    const nlohmann::json& v = *it;
    bool ok = true;
    if (auto b = std::get_if<BoolField>(&f.member)) {
      ok = v.is_boolean();
      if (ok) into.**b = v.get<bool>();
    } else if (auto i = std::get_if<IntField>(&f.member)) {
      ok = readInt(v, into.**i);
    } else if (auto l = std::get_if<ListField>(&f.member)) {
      ok = v.is_array();
      // Filled aside and moved in only when every element is good, so one bad element leaves the
      // old list whole.
      std::vector<int> values;
      if (ok) {
        values.reserve(v.size());
        for (const auto& e : v) {
          int x = 0;
          if (!readInt(e, x)) {
            ok = false;
            break;
          }
          values.push_back(x);
        }
      }
      if (ok) into.**l = std::move(values);
    }
    if (!ok) {
      const char* want = std::holds_alternative<BoolField>(f.member)  ? "true or false"
                         : std::holds_alternative<IntField>(f.member) ? "a whole number"
                                                                       : "a list of whole numbers";
      error = std::string("\"") + f.key + "\" is not " + want;
      return false;
    }
  }
  return true;
}

// Discards whatever out held and writes every row, zeros and empty lists included, so that
// fromJson can restore the same entry.
void toJson(nlohmann::json& out, const Cars& from) {
  out = nlohmann::json::object();
  for (const Field& f : kFields) {
    if (auto b = std::get_if<BoolField>(&f.member)) out[f.key] = from.**b;
    else if (auto i = std::get_if<IntField>(&f.member)) out[f.key] = from.**i;
    else if (auto l = std::get_if<ListField>(&f.member)) out[f.key] = from.**l;
  }
}
