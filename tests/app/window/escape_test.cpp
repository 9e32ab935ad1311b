// Escape in the window pauses a running mission and resumes it, through the HUD's own buttons.
#include <gtest/gtest.h>

#include "app/headless/scope_steering.h"
#include "content/content.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_play.h"
#include "support/world_fixture.h"

namespace {

using EscapeKey = testing_support::WorldFixture;

TEST_F(EscapeKey, PausesAndResumesAMissionAndLeavesTheBriefingAlone) {
  content::registerAll(w());
  ASSERT_EQ(content::applyLaunchOptions(w(), {"campaign", 1, -1}), "");
  ASSERT_TRUE(w().loadSceneNow("GameplayScene"));
  frames(2);
  // The briefing already holds timeScale at 0, so this press must not count as a resume and start
  // the mission behind the panel.
  app::escapePressed(w());
  frames(1);
  EXPECT_EQ(w().time().timeScale, 0.0f) << "still held at the briefing";
  ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), "ok"));
  frames(2);
  // Fatal on failure, because the two presses below work as a toggle: starting from a paused
  // mission would swap what each of them shows.
  ASSERT_FALSE(GamePlay::instance->IsPause);
  app::escapePressed(w());
  frames(1);
  EXPECT_TRUE(GamePlay::instance->IsPause);
  EXPECT_EQ(w().time().timeScale, 0.0f);
  app::escapePressed(w());
  frames(1);
  EXPECT_FALSE(GamePlay::instance->IsPause);
  EXPECT_EQ(w().time().timeScale, 1.0f);
}

}  // namespace
