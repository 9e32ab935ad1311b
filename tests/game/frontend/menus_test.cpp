// The consent screen, main menu, mode screen and level screen on their real scenes.

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/mode_selection.h"
#include "game/frontend/settings_menu.h"
#include "game/progression/singlton_class.h"
#include "support/content_fixture.h"

namespace {

// Opens the front-end scenes, presses their buttons by object name and checks which preferences,
// device calls and scene changes follow. Presses go through the UI system and report whether they
// took effect, so the tests assert on them before looking at results. Preferences and the live
// record outlast a scene, and several tests change one of them and open a scene again to see its
// start follow the stored value.
class MenusTest : public testing_support::ContentFixture {
 protected:
  // Finding an object doubles as the visibility check: a closed panel is expected not to be found
  // by name, even though a later tap can open it again.
  bool shownNamed(const char* name) { return static_cast<bool>(w().find(name)); }
  bool tap(const char* name) { return engine::UiSystem::tapObjectNamed(w(), name); }
};

TEST_F(MenusTest, ConsentIsAskedOnceThenTheMenuFollowsThreeSecondsLater) {
  open(content::kFirstScene);
  EXPECT_TRUE(shownNamed("privacypolicyPannel"));
  w().find("PolicyText")->getComponent<engine::Text>()->clickLink("privacy");
  EXPECT_EQ(device().openedUrls.size(), 1u);  // the policy link opens with the system
  ASSERT_TRUE(tap("loadnext"));
  EXPECT_EQ(prefs().getInt("privacyPolicy"), 1);
  EXPECT_TRUE(shownNamed("loadingAdPanel"));
  // 2.9 s and then 0.2 s enclose the three-second delay: the scene must still be Consent before it
  // and MainMenu after it.
  seconds(2.9);
  EXPECT_EQ(w().activeScene(), "Consent");
  seconds(0.2);
  EXPECT_EQ(w().activeScene(), "MainMenu");

  open(content::kFirstScene);  // a later start skips the question
  EXPECT_FALSE(shownNamed("privacypolicyPannel"));
  seconds(3.2);
  EXPECT_EQ(w().activeScene(), "MainMenu");
}

TEST_F(MenusTest, SoundPreferenceAndMemoryDecideTheMainMenusStart) {
  // A stored 1 means muted: the master volume is 0 and the button that turns sound on is the one
  // shown. Tapping it stores 0 and brings the volume back to 1.
  prefs().setInt("sound", 1);
  // 3500 is the upper edge of the lower quality choice: it gives level 1, while 3501 further down
  // gives level 3.
  device().memoryMb = 3500;
  open("MainMenu");
  EXPECT_FLOAT_EQ(engine::AudioSystem::of(w()).masterVolume(), 0.0f);
  EXPECT_TRUE(shownNamed("soundonfun"));
  EXPECT_FALSE(shownNamed("soundoffun"));
  EXPECT_EQ(device().qualityLevel(), 1);
  EXPECT_TRUE(device().keepAwake());
  EXPECT_EQ(w().find("deviceInfo")->getComponent<engine::Text>()->text(), "RAM : 3500");
  ASSERT_TRUE(tap("soundonfun"));
  EXPECT_EQ(prefs().getInt("sound"), 0);
  EXPECT_FLOAT_EQ(engine::AudioSystem::of(w()).masterVolume(), 1.0f);

  device().memoryMb = 3501;
  open("MainMenu");
  EXPECT_EQ(device().qualityLevel(), 3);
  EXPECT_EQ(w().find("balanceText")->getComponent<engine::Text>()->text(), "$100");
}

TEST_F(MenusTest, MainMenuButtonsDoWhatTheySay) {
  open("MainMenu");
  ASSERT_TRUE(tap("RateUs"));
  ASSERT_TRUE(tap("MoreApp"));
  EXPECT_EQ(device().openedUrls.size(), 2u);
  // Two names that differ only in case: tapping QuitPanel opens the panel called quitPanel, and
  // NoQuit closes it. Opening it a second time shows that closing did not use it up.
  ASSERT_TRUE(tap("QuitPanel"));
  ASSERT_TRUE(tap("NoQuit"));
  EXPECT_FALSE(shownNamed("quitPanel"));
  ASSERT_TRUE(tap("QuitPanel"));
  ASSERT_TRUE(tap("quit"));
  // The test device records the request to quit and the world runs on, so Play can still be
  // pressed afterwards.
  EXPECT_TRUE(device().quitCalled);
  ASSERT_TRUE(tap("Play"));
  frames(2);
  EXPECT_EQ(w().activeScene(), "VehicleSelection");
}

TEST_F(MenusTest, SettingsAreStoredBesideSoundAndApplied) {
  open("MainMenu");
  ASSERT_TRUE(tap("OpenSettings"));
  auto menu = w().findObjectOfType<SettingsMenu>();
  ASSERT_TRUE(menu);
  menu->SetVolume(40);
  menu->SetSensitivity(1000);  // beyond the range: kept inside it
  ASSERT_TRUE(tap("ToggleInvert"));
  ASSERT_TRUE(tap("NextQuality"));
  ASSERT_TRUE(tap("ToggleTapSkip"));
  EXPECT_EQ(prefs().getInt("volume"), 40);
  EXPECT_EQ(prefs().getInt("lookSensitivity"), GameSettings::kMaxSensitivity);
  EXPECT_EQ(prefs().getInt("invertLook"), 1);
  EXPECT_EQ(prefs().getInt("quality"), 1);
  EXPECT_EQ(prefs().getInt("tapSkipsKillCamera"), 1);
  // The volume is stored in percent, so 40 becomes a master volume of 0.4. The comparison allows
  // for rounding.
  EXPECT_NEAR(engine::AudioSystem::of(w()).masterVolume(), 0.4f, 1e-6);
  EXPECT_EQ(device().qualityLevel(), 1);
  ASSERT_TRUE(tap("CloseSettings"));
  EXPECT_FALSE(shownNamed("SettingsPanel"));
}

TEST_F(MenusTest, ModeScreenLeadsToTheLevelScreenOrStraightIntoTheMission) {
  const std::pair<const char*, const char*> cases[] = {{"SelectHunterMode", "GameplayScene"},
                                                       {"SelectSurvivalMode", "GameplayScene"},
                                                       {"SelectCampaign", "LevelSelection"}};
  for (auto [button, scene] : cases) {
    // Removed in each round, so that the 1 read after Select was written in this round and not
    // left by the one before.
    prefs().deleteKey("Cutscene");
    open("ModeSelection");
    EXPECT_EQ(ModeSelection::Selected(), ModeSelection::Campaign);  // every visit starts there
    // A mode button only marks the choice; the scene changes on Select, whose target depends on
    // the mode marked.
    ASSERT_TRUE(tap(button)) << button;
    ASSERT_TRUE(tap("Select"));
    EXPECT_EQ(prefs().getInt("Cutscene"), 1);
    frames(1);
    EXPECT_EQ(w().activeScene(), scene) << button;
  }
  open("ModeSelection");
  ASSERT_TRUE(tap("BackBtn"));
  frames(1);
  EXPECT_EQ(w().activeScene(), "VehicleSelection");
}

TEST_F(MenusTest, LevelScreenOpensTheUnlockedLevelsAndSelectsTheHighest) {
  open("MainMenu");  // makes the live record
  auto record = SingltonClass::Instance->data;
  // 31 is the count once level 30 has been completed. The selection stays at min(31, 30) = 30 with
  // index 29, while all thirty buttons are open. With 7, levels 1 to 7 are open and level 7, index
  // 6, is selected.
  for (int unlocked : {1, 7, 31}) {
    record->levelsUnlocked = unlocked;
    open("LevelSelection");
    auto screen = LevelSelection::instance;
    const int expected = std::min(unlocked, 30);
    EXPECT_EQ(screen->CurrentLevel, expected);
    EXPECT_EQ(screen->levelIndex, expected - 1);
    for (int level = 1; level <= 30; ++level)
      EXPECT_EQ(screen->levels[static_cast<std::size_t>(level - 1)]->interactable, level <= unlocked) << level;
    // The picture is chosen by landscape group, not by level: level 7 belongs to group 1 and shows
    // levelSprites[1].
    EXPECT_EQ(screen->levelImage->sprite, screen->levelSprites[static_cast<std::size_t>(LevelSelection::PreviewOf(expected))]);
  }
  record->levelsUnlocked = 3;
  open("LevelSelection");
  auto screen = LevelSelection::instance;
  screen->PlayLevel(5);  // above the unlocked levels: Play does nothing
  screen->PlayGame();
  // The same two frames are enough for the permitted start further down to change the scene, so
  // staying here means the start was refused.
  frames(2);
  EXPECT_EQ(w().activeScene(), "LevelSelection");
  ASSERT_TRUE(tap("Level2"));
  EXPECT_EQ(screen->CurrentLevel, 2);
  EXPECT_TRUE(screen->activeInnerImage->activeSelf());
  ASSERT_TRUE(tap("PlayGame"));
  frames(2);
  EXPECT_EQ(w().activeScene(), "GameplayScene");
  EXPECT_EQ(LevelSelection::Selected(), 2);
}

TEST(LevelPreviews, FiveLandscapeGroupsCoverTheThirtyLevels) {
  // A group's place in the array is the preview index expected for its levels. The sizes 5 + 7 + 8
  // + 4 + 6 make 30, with each level listed once.
  const std::vector<int> groups[] = {{1, 3, 4, 23, 24},
                                     {2, 5, 7, 15, 16, 25, 27},
                                     {6, 8, 9, 19, 20, 26, 28, 29},
                                     {10, 17, 18, 30},
                                     {11, 12, 13, 14, 21, 22}};
  for (int g = 0; g < 5; ++g)
    for (int level : groups[g]) EXPECT_EQ(LevelSelection::PreviewOf(level), g) << level;
  // 0 and 31 are the nearest numbers outside the range and belong to no group.
  EXPECT_EQ(LevelSelection::PreviewOf(0), -1);
  EXPECT_EQ(LevelSelection::PreviewOf(31), -1);
}

}  // namespace
