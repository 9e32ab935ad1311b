// save-tool: inspects and edits a save file ("Saved GameData").
//   save-tool dump FILE                     every field as JSON on stdout
//   save-tool new FILE [--force]            writes the default record (refuses to replace a file)
//   save-tool set FILE field=value ...      e.g. balance=500 carData[2].unlocked=true
// Writes go through the game's own safe save. Exit status 0 on success, 1 when the file cannot be
// read or written or an argument is wrong (the reason on stderr), 2 on bad usage.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/progression/game_data_fields.h"
#include "game/progression/save_load_manager.h"

namespace {

namespace fs = std::filesystem;

using namespace game_data_fields;

// The shortest decimal that reads back as the same float, as a JSON number.
nlohmann::ordered_json floatJson(float f) {
  // Widening the float directly would show 0.001 as 0.0010000000474974513. Going through its
  // shortest text, "0.001", gives the double that prints the same way. The text has no terminating
  // zero, so end bounds the second conversion.
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, f).ptr;
  double d = 0;
  std::from_chars(text, end, d);
  return d;
}

// The field tables supply both the names and the member pointers, and assign() uses the same
// tables, so a name printed here can also be set. The ordered JSON keeps the order of insertion.
nlohmann::ordered_json toJson(const GameData& data) {
  nlohmann::ordered_json j;
  for (const auto& f : kHeadInts) j[f.name] = data.*f.field;
  for (const auto& f : kFloats) j[f.name] = floatJson(data.*f.field);
  for (const auto& f : kTailInts) j[f.name] = data.*f.field;
  j["carData"] = nlohmann::ordered_json::array();
  for (const CarData& car : data.carData) {
    nlohmann::ordered_json c;
    for (const auto& f : kCarInts) c[f.name] = car.*f.field;
    c["unlocked"] = car.unlocked;
    j["carData"].push_back(std::move(c));
  }
  return j;
}

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" is caught by comparing end. A leading space or plus sign is refused as well, and a value
// beyond int comes back as an error.
std::optional<int> parseInt(std::string_view text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// Same whole-text rule as parseInt; "12.5" and "1e3" pass, "12.5s" does not.
std::optional<float> parseFloat(std::string_view text) {
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

std::optional<bool> parseBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

// Applies "field=value"; returns the reason when it cannot.
std::optional<std::string> assign(GameData& data, std::string_view assignment) {
  // Splits at the first equals sign; a later one belongs to the value.
  const auto eq = assignment.find('=');
  if (eq == std::string_view::npos) return "\"" + std::string(assignment) + "\" is not field=value";
  const std::string_view field = assignment.substr(0, eq);
  const std::string_view value = assignment.substr(eq + 1);
  auto badValue = [&](const char* kind) {
    return "\"" + std::string(value) + "\" is not " + kind + " (for " + std::string(field) + ")";
  };

  // The outer optional tells whether the table has the field, the inner one holds the reason if
  // the value was bad. A plain optional could not tell "set without trouble" from "not in this
  // table, try the next".
  auto setInt = [&](const auto& table) -> std::optional<std::optional<std::string>> {
    for (const auto& f : table) {
      if (field != f.name) continue;
      auto v = parseInt(value);
      if (!v) return badValue("a whole number in the 32-bit range");
      data.*f.field = *v;
      return std::optional<std::string>{};
    }
    return std::nullopt;  // not in this table
  };
  if (auto done = setInt(kHeadInts)) return *done;
  if (auto done = setInt(kTailInts)) return *done;
  for (const auto& f : kFloats) {
    if (field != f.name) continue;
    auto v = parseFloat(value);
    if (!v) return badValue("a number");
    data.*f.field = *v;
    return std::nullopt;
  }

  const std::string_view prefix = "carData[";
  // For "carData[4].GunId" the prefix is 8 long and close is 9, so the index text is "4" and the
  // member name starts at 11.
  if (field.substr(0, prefix.size()) == prefix) {
    const auto close = field.find("].", prefix.size());
    if (close == std::string_view::npos) return "\"" + std::string(field) + "\" is not carData[i].field";
    auto index = parseInt(field.substr(prefix.size(), close - prefix.size()));
    // The order matters: the index is read only if it parsed, and cast to unsigned only once it is
    // known not to be negative. Text such as "x" gets the same message as a number out of range.
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= data.carData.size()) {
      return "no rifle entry " + std::string(field.substr(prefix.size(), close - prefix.size())) + " (the file has " +
             std::to_string(data.carData.size()) + ")";
    }
    CarData& car = data.carData[static_cast<std::size_t>(*index)];
    const std::string_view member = field.substr(close + 2);
    // The flag is a bool and the table below holds whole numbers, so it is handled by itself, as
    // in toJson().
    if (member == "unlocked") {
      auto v = parseBool(value);
      if (!v) return badValue("true or false");
      car.unlocked = *v;
      return std::nullopt;
    }
    for (const auto& f : kCarInts) {
      if (member != f.name) continue;
      auto v = parseInt(value);
      if (!v) return badValue("a whole number in the 32-bit range");
      car.*f.field = *v;
      return std::nullopt;
    }
    return "CarData has no field \"" + std::string(member) + "\"";
  }
  return "GameData has no field \"" + std::string(field) + "\"";
}

// Throws SaveFileError for a missing file, the type main() turns into a message and status 1. The
// error code keeps exists() from throwing a filesystem error, which main() does not catch; a
// failed lookup counts as missing.
std::shared_ptr<GameData> load(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) throw SaveFileError(file.string() + " does not exist");
  return SaveLoadManager::LoadDataFrom(file);
}

int usage() {
  std::cerr << "usage: save-tool dump FILE\n"
               "       save-tool new FILE [--force]\n"
               "       save-tool set FILE field=value ...   (e.g. balance=500 carData[2].unlocked=true)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return usage();
  const std::string& command = args[0];
  const fs::path file = args[1];
  try {
    if (command == "dump" && args.size() == 2) {
      std::cout << toJson(*load(file)).dump(2) << "\n";
      return 0;
    }
    if (command == "new" && (args.size() == 2 || (args.size() == 3 && args[2] == "--force"))) {
      std::error_code ec;
      // With --force there are three arguments, so the existence check is passed over.
      if (args.size() == 2 && fs::exists(file, ec)) {
        std::cerr << file.string() << " already exists; add --force to replace it with the default record\n";
        return 1;
      }
      SaveLoadManager::SaveDataTo(file, GameData());
      return 0;
    }
    if (command == "set" && args.size() >= 3) {
      // Assignments change only this copy in memory, in the order given, so a later one for the
      // same field wins. The save comes after the last has succeeded; one bad argument leaves the
      // file as it was.
      std::shared_ptr<GameData> data = load(file);
      for (std::size_t i = 2; i < args.size(); ++i) {
        if (auto problem = assign(*data, args[i])) {
          std::cerr << *problem << "; nothing was written\n";
          return 1;
        }
      }
      SaveLoadManager::SaveDataTo(file, *data);
      return 0;
    }
  } catch (const SaveFileError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  // Reached by an unknown command or a wrong number of arguments for a known one.
  return usage();
}
