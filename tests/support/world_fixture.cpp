/*
 * Gives each test a world on its own temporary folder. The world takes ownership of the fake
 * device and preferences, and the fixture keeps raw pointers to them, which restartWorld() renews
 * with the world.
 */
#include "support/world_fixture.h"

#include <atomic>
#include <unistd.h>

namespace testing_support {

std::filesystem::path makeTempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path() /
              (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  return base;
}

void WorldFixture::SetUp() {
  dataDir_ = makeTempDir("sniper-test");
  assetsDir_ = SNIPER_SOURCE_DIR "/assets";
  restartWorld();
}

void WorldFixture::restartWorld() {
  // The old world goes before the new one opens the same data folder.
  world_.reset();
  engine::WorldConfig cfg;
  cfg.seed = 1234;
  cfg.paths = {dataDir_, assetsDir_};
  auto dev = std::make_unique<engine::FakeDevice>();
  auto pr = std::make_unique<engine::MemoryPrefs>();
  device_ = dev.get();
  prefs_ = pr.get();
  cfg.device = std::move(dev);
  cfg.prefs = std::move(pr);
  cfg.echoLog = false;
  world_ = std::make_unique<engine::World>(std::move(cfg));
}

void WorldFixture::TearDown() {
  world_.reset();
  // With an error code, a failed cleanup does not throw out of the teardown.
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace testing_support
