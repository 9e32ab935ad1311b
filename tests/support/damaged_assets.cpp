/*
 * Copies the source tree's assets into the caller's folder, then rewrites levels.json in the copy
 * alone, so the shipped assets are only read.
 */
#include "support/damaged_assets.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace testing_support {

std::filesystem::path damagedAssets(const std::filesystem::path& dir, const std::vector<int>& levels) {
  namespace fs = std::filesystem;
  const fs::path assets = dir / "assets";
  fs::create_directories(dir);
  fs::copy(SNIPER_SOURCE_DIR "/assets", assets, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path file = assets / "data" / "levels.json";
  nlohmann::json table;
  {
    std::ifstream in(file);
    table = nlohmann::json::parse(in);
  }
  // Level 1 is entry 0; at() throws for a level outside the array instead of adding an entry.
  for (int level : levels) table["levels"].at(static_cast<std::size_t>(level - 1))["start"] = "nowhere";
  std::ofstream(file, std::ios::trunc) << table.dump(1);
  return assets;
}

}  // namespace testing_support
