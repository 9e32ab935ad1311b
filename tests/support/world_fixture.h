#pragma once
// A headless world for tests: fake device, in-memory preferences, a fresh temporary data folder,
// quiet log. Advance it with frames() or seconds().

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/engine.h"

namespace testing_support {

std::filesystem::path makeTempDir(const std::string& prefix);

class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::World& w() { return *world_; }
  engine::FakeDevice& device() { return *device_; }
  engine::MemoryPrefs& prefs() { return *prefs_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  void frames(int n, float dt = 1.0f / 60.0f) { world_->advanceFrames(n, dt); }
  void seconds(double s, float dt = 1.0f / 60.0f) { world_->advanceSeconds(s, dt); }
  // Recreates the world (e.g. to simulate a restart of the game on the same data folder).
  void restartWorld();

  std::unique_ptr<engine::World> world_;
  engine::FakeDevice* device_ = nullptr;
  engine::MemoryPrefs* prefs_ = nullptr;
  std::filesystem::path dataDir_;
  std::filesystem::path assetsDir_;
};

}  // namespace testing_support
