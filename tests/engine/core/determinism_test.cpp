// Same seed, same input, same result: a small world with random wandering, deferred calls and
// routines, run twice, gives bit-identical positions.
#include <gtest/gtest.h>

#include <cstring>

#include "support/world_fixture.h"

using namespace engine;

namespace {

// Draws from the world's random generator both in a repeating call and in a routine, so a change
// in the order of either shifts the later draws and shows in the positions.
class Wanderer : public Behaviour {
 public:
  Vec3 heading;
  void start() override {
    invokeRepeating(&Wanderer::Turn, 0.25f, 0.5f);
    startRoutine(Hop());
  }
  void update() override { go().translate(heading * world().time().delta(), Space::World); }
  void Turn() { heading = {world().random().range(-1.0f, 1.0f), 0, world().random().range(-1.0f, 1.0f)}; }
  Routine Hop() {
    for (;;) {
      co_await WaitSeconds{world().random().range(0.1f, 0.4f)};
      go().translate({0, static_cast<float>(world().random().range(0, 3)) * 0.01f, 0}, Space::World);
    }
  }
};

// Each run builds its own world with prefs in memory and a fake device, so nothing carries over to
// the next. The result is a hash of the final positions.
std::uint64_t runOnce(std::uint32_t seed) {
  WorldConfig cfg;
  cfg.seed = seed;
  cfg.prefs = std::make_unique<MemoryPrefs>();
  cfg.device = std::make_unique<FakeDevice>();
  cfg.echoLog = false;
  World world(std::move(cfg));
  std::vector<Ref<GameObject>> objs;
  for (int i = 0; i < 20; ++i) {
    auto o = world.createObject("w" + std::to_string(i));
    o->addComponent<Wanderer>();
    objs.push_back(o);
  }
  world.advanceSeconds(10.0);
  std::uint64_t h = 1469598103934665603ull;
  for (auto& o : objs) {
    Vec3 p = o->position();
    unsigned char bytes[sizeof p];
    // Hashing the raw bytes allows no tolerance: one differing bit in one coordinate counts.
    std::memcpy(bytes, &p, sizeof p);
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

TEST(Determinism, SameSeedGivesTheSameWorld) {
  EXPECT_EQ(runOnce(5), runOnce(5));
  // Without this check a world that ignored its seed would pass too.
  EXPECT_NE(runOnce(5), runOnce(6));
}

}  // namespace
