// Settings changed in a mission's pause dialogue hold from the next frame of that mission, not
// only from the next mission.

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_play.h"
#include "game/frontend/settings_menu.h"
#include "kit/first_person_controller.h"
#include "support/world_fixture.h"

namespace {

using PauseSettings = testing_support::WorldFixture;

// Taps its way into a Campaign mission, measures how far one frame of look input turns the view,
// changes sensitivity and inversion through the pause dialogue, then measures again with the same
// input. Only the ratio of the two measurements is judged, so the test does not depend on the
// rifle view's actual degrees per unit of input.
TEST_F(PauseSettings, LookSensitivityAndInvertHoldAtOnce) {
  content::registerAll(w());
  ASSERT_EQ(content::applyLaunchOptions(w(), {"campaign", 1, -1}), "");
  ASSERT_TRUE(w().loadSceneNow("GameplayScene"));
  frames(2);
  auto tap = [&](const char* name) { return engine::UiSystem::tapObjectNamed(w(), name); };
  ASSERT_TRUE(tap("ok"));
  frames(2);
  auto motor = w().findObjectOfType<kit::FirstPersonController>();
  ASSERT_TRUE(motor);

  // The view's turn and lift for one frame of look input, degrees.
  auto look = [&] {
    const float yaw = motor->yaw(), pitch = motor->pitch();
    w().input().setAxis("Mouse X", 1.0f);
    w().input().setAxis("Mouse Y", 1.0f);
    frames(1);
    w().input().setAxis("Mouse X", 0.0f);
    w().input().setAxis("Mouse Y", 0.0f);
    frames(1);
    // The remainder folds the yaw difference into -180 to 180 degrees, so a turn from 359 to 1
    // reads as 2 and not as -358.
    return std::pair{std::remainder(motor->yaw() - yaw, 360.0f), motor->pitch() - pitch};
  };
  const auto before = look();
  // A first turn of zero would let the doubling check below pass without proving anything.
  ASSERT_GT(before.first, 0.0f);

  ASSERT_TRUE(tap("PauseButtonClick"));
  frames(1);
  ASSERT_TRUE(tap("OpenSettings"));
  auto menu = w().findObjectOfType<SettingsMenu>();
  ASSERT_TRUE(menu);
  menu->SetSensitivity(200);
  ASSERT_TRUE(tap("ToggleInvert"));
  ASSERT_TRUE(tap("CloseSettings"));
  ASSERT_TRUE(tap("Resume"));
  frames(1);
  ASSERT_FALSE(GamePlay::instance->IsPause);

  const auto after = look();
  EXPECT_NEAR(after.first, 2.0f * before.first, 1e-3f) << "twice the sensitivity turns twice as far";
  EXPECT_NEAR(after.second, -2.0f * before.second, 1e-3f) << "inverted, the same input looks the other way";
}

}  // namespace
