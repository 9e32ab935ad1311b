// The landscape of a run by mode and Campaign level: one shown, the others hidden, sky, ambient
// light and fog taken from it.
#include <gtest/gtest.h>

#include "game/environment/environment_setting.h"
#include "game/frontend/level_selection.h"
#include "support/world_fixture.h"

namespace {

// Builds five landscapes with distinguishable looks, runs one frame and checks that mode and level
// lead to the expected one. Each row holds the two selections and the index expected in the
// setting's list, and its label becomes the test's name. The selections are written into their
// components before the setting is created, because the setting takes its choice from them.
struct Choice {
  const char* label;
  ModeSelection::ModeType mode;
  int level;
  int shown;
};

class EnvironmentChoice : public testing_support::WorldFixture, public ::testing::WithParamInterface<Choice> {};

TEST_P(EnvironmentChoice, ShowsOneLandscapeAndSetsItsSkyAmbientAndFog) {
  const Choice& c = GetParam();
  // The screens are gone by the time the gameplay scene starts; their choices stay readable.
  w().createObject("Mode")->addComponent<ModeSelection>()->modeType = c.mode;
  w().createObject("Level")->addComponent<LevelSelection>()->CurrentLevel = c.level;

  auto o = w().createObject("EnvironmentSetting");
  auto setting = o->addComponent<EnvironmentSetting>();
  // The index can be read back from each look: sky red, ambient green and fog blue are 0.1 * i,
  // and fog is on for even i. Landscape 2 thus gives 0.2 with fog, landscape 1 gives 0.1 without.
  for (int i = 0; i < 5; ++i) {
    Environment e;
    e.skybox.name = EnvironmentSetting::Name(static_cast<EnvironmentNum>(i));
    e.skybox.look.skyTop = {0.1f * static_cast<float>(i), 0, 0, 1};
    e.ambientColor = {0, 0.1f * static_cast<float>(i), 0, 1};
    e.fogColor = {0, 0, 0.1f * static_cast<float>(i), 1};
    e.enableFog = i % 2 == 0;
    e.terrainPrefab = w().createObject(e.skybox.name);
    setting->environment.push_back(e);
  }
  // Campaign levels 1..6: Desert, Tropical, Desert, Desert, Tropical, African.
  for (EnvironmentNum n : {EnvironmentNum::Desert, EnvironmentNum::Tropical, EnvironmentNum::Desert, EnvironmentNum::Desert,
                           EnvironmentNum::Tropical, EnvironmentNum::African})
    setting->levelEnvironment.push_back({n});
  // Both tables have to be complete before this frame, in which the setting makes its choice.
  frames(1);

  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(setting->environment[static_cast<std::size_t>(i)].terrainPrefab->activeSelf(), i == c.shown) << i;
  const auto& look = engine::RenderSettings::of(w());
  const float k = 0.1f * static_cast<float>(c.shown);
  EXPECT_FLOAT_EQ(look.skyTop.r, k);
  EXPECT_FLOAT_EQ(look.ambient.g, k);
  EXPECT_FLOAT_EQ(look.fogColor.b, k);
  EXPECT_EQ(look.fog, c.shown % 2 == 0);
  EXPECT_EQ(setting->current(), c.shown);
}

// Hunter and Survival come with levels 2 and 5, which are Tropical in the Campaign table, so a
// mode that wrongly followed the level would show. Campaign level 5 reads the fifth entry,
// Tropical, index 2. Level 9 lies past the six entries and falls back to index 0, Desert.
INSTANTIATE_TEST_SUITE_P(, EnvironmentChoice,
                         ::testing::Values(Choice{"HunterAlwaysAfrican", ModeSelection::Hunter, 2, 4},
                                           Choice{"SurvivalAlwaysDesertNight", ModeSelection::Survival, 5, 1},
                                           Choice{"CampaignLevelFiveTropical", ModeSelection::Campaign, 5, 2},
                                           Choice{"CampaignLevelSixAfrican", ModeSelection::Campaign, 6, 4},
                                           Choice{"CampaignLevelOutsideTheTableDesert", ModeSelection::Campaign, 9, 0}),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
