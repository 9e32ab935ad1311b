#pragma once
// A copy of the game's assets whose levels.json has some entries damaged (their start point
// replaced by a word), for tests of how the game treats a level it cannot load.

#include <filesystem>
#include <vector>

namespace testing_support {

// Copies the source tree's assets into `dir`/assets and damages the entries of `levels` (counted
// from 1). Returns the new assets folder.
std::filesystem::path damagedAssets(const std::filesystem::path& dir, const std::vector<int>& levels);

}  // namespace testing_support
