/*
 * Checks that scene objects enter themselves in the static kit::KitRegistry when created and that
 * their entries read as empty once the objects are gone. The registry outlives each test's world,
 * so the fixture clears it on both sides of a test. Wind is read through the registered
 * environment and is zero without one.
 */
#include "kit/kit_registry.h"

#include "kit/environment_holder.h"
#include "support/world_fixture.h"

namespace {

// Registers in awake as a plain Behaviour; the registry's typed getter has to find the real type
// again.
class ActionCameraStub : public engine::Behaviour {
 public:
  void awake() override { kit::KitRegistry::setActionCamera(self<engine::Behaviour>()); }
  int presets = 3;
};

class KitRegistryTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Done before the test builds anything, since objects register on creation and a later clear
    // would drop them.
    kit::KitRegistry::clear();
  }
  void TearDown() override {
    kit::KitRegistry::clear();
    WorldFixture::TearDown();
  }
};

TEST_F(KitRegistryTest, EnvironmentAndActionCameraRegisterWhenCreated) {
  EXPECT_FALSE(kit::KitRegistry::environment());
  EXPECT_EQ(kit::KitRegistry::wind(), engine::Vec3::zero());

  w().createObject("Environment")->addComponent<kit::EnvironmentHolder>(engine::Vec3{1.5f, 0, -0.5f});
  w().createObject("ActionCam")->addComponent<ActionCameraStub>();
  ASSERT_TRUE(kit::KitRegistry::environment());
  EXPECT_EQ(kit::KitRegistry::wind(), (engine::Vec3{1.5f, 0, -0.5f}));
  ASSERT_TRUE(kit::KitRegistry::actionCamera<ActionCameraStub>());
  EXPECT_EQ(kit::KitRegistry::actionCamera<ActionCameraStub>()->presets, 3);
  // Asked for by the wrong type, the slot reads as empty rather than handing out a bad cast.
  EXPECT_FALSE(kit::KitRegistry::actionCamera<kit::EnvironmentHolder>());
}

// loadSceneNow switches at once, while loadScene only asks for the switch, so frames have to pass
// before the old scene's entries go.
TEST_F(KitRegistryTest, EntriesTestAbsentOnceTheirSceneIsGone) {
  w().registerScene("Level", [](engine::World& world) {
    world.createObject("Environment")->addComponent<kit::EnvironmentHolder>(engine::Vec3{3, 0, 0});
    world.createObject("ActionCam")->addComponent<ActionCameraStub>();
  });
  w().registerScene("Menu", [](engine::World&) {});
  ASSERT_TRUE(w().loadSceneNow("Level"));
  frames(1);
  ASSERT_TRUE(kit::KitRegistry::environment());

  ASSERT_TRUE(w().loadScene("Menu"));
  frames(2);
  auto env = kit::KitRegistry::environment();
  EXPECT_FALSE(env);
  EXPECT_FALSE(kit::KitRegistry::actionCameraBehaviour());
  // Absent, but the last holder's fields can still be read; the wind it gives is gone.
  ASSERT_TRUE(env.assigned());
  EXPECT_FLOAT_EQ(env->wind.x, 3.0f);
  EXPECT_EQ(kit::KitRegistry::wind(), engine::Vec3::zero());
}

// The slot holds one entry without a history: creating B replaces A, and destroying B leaves the
// slot empty although A is still alive.
TEST_F(KitRegistryTest, TheHolderCreatedLastIsTheOneRegisteredAndTeardownClearsIt) {
  auto a = w().createObject("A")->addComponent<kit::EnvironmentHolder>(engine::Vec3{1, 0, 0});
  auto b = w().createObject("B")->addComponent<kit::EnvironmentHolder>(engine::Vec3{2, 0, 0});
  EXPECT_EQ(kit::KitRegistry::environment().get(), b.get());
  w().destroy(b->gameObject());
  frames(1);
  EXPECT_FALSE(kit::KitRegistry::environment());

  w().createObject("C")->addComponent<kit::EnvironmentHolder>();
  world_.reset();  // a world torn down unloads its scene
  EXPECT_FALSE(kit::KitRegistry::environment());
  // The reset left the fixture without a world, so a new one is made before TearDown runs.
  restartWorld();
}

}  // namespace
