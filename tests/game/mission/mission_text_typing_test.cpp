// The briefing: what it shows per mode and what its confirmation starts.
#include <gtest/gtest.h>

#include "game/core/gameplay_test_scene.h"
#include "game/frontend/level_selection.h"
#include "game/mission/mission_text_typing.h"
#include "game/player/fps_input_controller.h"

namespace {

// Loads the gameplay scene the way the front end leaves it and reads the briefing that comes up.
// For a campaign level, the mode and level selection objects are created in the "Front" scene
// before GameplayScene loads, because the briefing takes its story from the selected level; the
// Hunter and Survival briefings are reached through enter(). The game is held at time scale 0
// until ok() confirms the briefing.
TEST_F(GameplayTest, CampaignBriefingShowsTheLevelsStoryAfterOneFrameWhileHeld) {
  levels = {{{}, false, "one"}, {{}, false, "two"}, {{}, false, "Three <color=red>red</color> words."}};
  w().loadSceneNow("Front");
  w().createObject("ModeScreen")->addComponent<ModeSelection>();
  // CurrentLevel counts from 1, so 3 selects levels[2], the story starting with "Three".
  w().createObject("LevelScreen")->addComponent<LevelSelection>()->CurrentLevel = 3;
  w().loadSceneNow("GameplayScene");
  auto briefing = w().findObjectOfType<MissionTextTyping>();
  ASSERT_TRUE(briefing);
  EXPECT_EQ(briefing->txt->text(), "") << "written on the next frame";
  frames(1);
  EXPECT_EQ(w().time().timeScale, 0.0f);
  frames(1);
  EXPECT_EQ(briefing->txt->text(), "Three <color=red>red</color> words.");
}

TEST_F(GameplayTest, ModeBriefingLines) {
  const std::pair<ModeSelection::ModeType, const char*> cases[] = {
      {ModeSelection::Hunter, MissionTextTyping::kHunterLine}, {ModeSelection::Survival, MissionTextTyping::kSurvivalLine}};
  for (const auto& [mode, line] : cases) {
    enter(mode);
    EXPECT_EQ(w().findObjectOfType<MissionTextTyping>()->txt->text(), line);
  }
  // The loop compares the text with the same constant, so this separate look checks the wording
  // and its color tag.
  EXPECT_NE(std::string(MissionTextTyping::kHunterLine).find("<color=blue>objectives</color>"), std::string::npos);
}

TEST_F(GameplayTest, ConfirmingSetsTimeRunningStartsTheLevelAndRemovesThePanel) {
  enter(ModeSelection::Hunter);
  ASSERT_EQ(w().time().timeScale, 0.0f);
  auto briefing = w().findObjectOfType<MissionTextTyping>();
  briefing->ok();
  EXPECT_EQ(w().time().timeScale, 1.0f);
  EXPECT_FALSE(gp().IsPause);
  EXPECT_TRUE(gp().hunterMode.spawner->activeSelf());
  EXPECT_TRUE(gp().PlayerInput()->showCrosshair);
  // ok() changes time, pause and spawner at once, but the panel is checked only a frame later,
  // when its removal has taken effect.
  frames(1);
  EXPECT_FALSE(w().findObjectOfType<MissionTextTyping>(true));
}

TEST_F(GameplayTest, CampaignLevelWithoutAStoryLeavesForTheMainMenu) {
  levels = {{{}, false, "one"}};
  w().loadSceneNow("Front");
  w().createObject("ModeScreen")->addComponent<ModeSelection>();
  // Level 2 of a list with one entry has no story, so there is nothing to confirm and the scene
  // changes by itself.
  w().createObject("LevelScreen")->addComponent<LevelSelection>()->CurrentLevel = 2;
  w().loadSceneNow("GameplayScene");
  frames(3);
  EXPECT_EQ(w().activeScene(), "MainMenu");
}

}  // namespace
