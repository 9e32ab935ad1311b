// The stand-in main menu: its buttons open the chosen mode, Campaign at the next level to play.
#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/state_report.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/mode_selection.h"
#include "game/progression/save_load_manager.h"
#include "game/progression/singlton_class.h"
#include "support/world_fixture.h"

namespace {

class MainMenu : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    content::registerAll(w());
  }
  void open() {
    ASSERT_TRUE(w().loadSceneNow(content::kFirstScene));
    frames(1);
  }
};

TEST_F(MainMenu, CampaignStartsAtTheHighestUnlockedLevel) {
  GameData saved;
  saved.levelsUnlocked = 4;
  SaveLoadManager::SaveData(saved);
  open();
  // The label names the level the button starts, and the balance is shown, also after the live
  // record changed while the menu is up (a level won, then back to the menu).
  SingltonClass::Instance->data->levelsUnlocked = 5;
  SingltonClass::Instance->data->balance = 750;
  frames(1);
  const auto texts = engine::StateReport::collect(w())["hud"]["texts"];
  EXPECT_EQ(engine::textInside(*w().find("Canvas/PlayCampaign"))->text(), "Campaign - level 5");
  EXPECT_NE(texts.dump().find("$750"), std::string::npos) << texts.dump();
  ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), "PlayCampaign"));
  frames(1);
  EXPECT_EQ(w().activeScene(), "GameplayScene");
  EXPECT_EQ(ModeSelection::Selected(), ModeSelection::Campaign);
  EXPECT_EQ(LevelSelection::Selected(), 5);
}

TEST_F(MainMenu, OtherButtonsPickTheirModeOrQuit) {
  const std::pair<const char*, ModeSelection::ModeType> cases[] = {{"PlayHunter", ModeSelection::Hunter},
                                                                   {"PlaySurvival", ModeSelection::Survival}};
  for (auto [button, mode] : cases) {
    open();
    ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), button)) << button;
    frames(1);
    EXPECT_EQ(w().activeScene(), "GameplayScene") << button;
    EXPECT_EQ(ModeSelection::Selected(), mode) << button;
  }
  open();
  ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), "Quit"));
  EXPECT_TRUE(device().quitCalled);
}

}  // namespace
