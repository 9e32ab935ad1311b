// The controller's HUD: score pop-up, the shared notice and wave panel, the Survival wave cycle and
// record, the alarm banner.
#include <gtest/gtest.h>

#include <fstream>

#include "game/characters/shark_spawner.h"
#include "game/combat/score_manager.h"
#include "game/core/gameplay_test_scene.h"
#include "game/mission/timer_script.h"
#include "game/progression/save_load_manager.h"

namespace {

// The points also go into the scorer's running total, so the expected total grows by 0, 25, 250
// and 40, ending 315 above where it began. An empty kind gives "+ 25" with one space after the
// sign, while a named kind gives its name, "Shot", two spaces and the signed number.
TEST_F(GameplayTest, ScorePopUpText) {
  enter(ModeSelection::Campaign);
  struct Case {
    int score;
    const char* kind;
    const char* text;
  };
  const Case cases[] = {{0, "", "+ 0"}, {25, "", "+ 25"}, {250, "Head", "Head Shot  +250"}, {40, "Leg", "Leg Shot  +40"}};
  int total = ScoreManager::instance->Score;
  for (const auto& c : cases) {
    gp().GiveScorePopUp(c.score, c.kind);
    total += c.score;
    EXPECT_EQ(textIn(gp().uiContainer.gotScorePopUp), c.text);
    EXPECT_TRUE(gp().uiContainer.gotScorePopUp->activeSelf());
    EXPECT_EQ(ScoreManager::instance->Score, total);
  }
}

// Both calls share one panel, and each brings its own hide about six seconds later. Shown at
// second 0 and again at second 4, the panel goes down at second 6, so the second notice is visible
// for only about two seconds.
TEST_F(GameplayTest, NoticePanelIsHiddenByTheEarlierHide) {
  enter(ModeSelection::Hunter);
  w().time().timeScale = 1.0f;
  auto panel = gp().uiContainer.wavesPanel;
  gp().ShowNotifPanel("first", engine::Color::green());
  EXPECT_EQ(engine::textInside(*panel)->color, engine::Color::green());
  seconds(4);
  gp().ShowNotifPanel("second", engine::Color::red());
  EXPECT_EQ(textIn(panel), "second");
  EXPECT_EQ(engine::textInside(*panel)->color, engine::Color::red());
  seconds(1.9);  // second 5.9
  EXPECT_TRUE(panel->activeSelf());
  seconds(0.2);  // second 6.1: the first call's hide
  EXPECT_FALSE(panel->activeSelf()) << "a later show does not extend an earlier hide";
  seconds(4.2);  // past second 10: the second hide finds it hidden
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(GameplayTest, AlarmBannerIsUpForThreeSecondsAndIgnoresCallsMeanwhile) {
  enter(ModeSelection::Campaign);
  // Entering Campaign leaves the time scale at zero, and the banner's delay counts scaled time, so
  // without this line it would never come down.
  w().time().timeScale = 1.0f;
  auto banner = gp().uiContainer.alarmUI;
  gp().SetEnemyAlarm("Civilian in Danger. Help !!!");
  EXPECT_TRUE(banner->activeSelf());
  // The flag reads as "ready for another alarm": false while the banner is up, true again once it
  // has gone down.
  EXPECT_FALSE(gp().alarm);
  seconds(1);
  gp().SetEnemyAlarm("ignored");
  EXPECT_EQ(textIn(banner), "Civilian in Danger. Help !!!");
  seconds(2.1);
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_TRUE(gp().alarm);
  EXPECT_FALSE(engine::textInside(*banner)->enabled());

  gp().SetEnemyAlarm("");  // enemies pass no text: the banner shows, its text stays off
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_FALSE(engine::textInside(*banner)->enabled());
  // The wait must outlast the three seconds of the empty alarm. A call made sooner would be
  // dropped, not queued, and "again" would not appear.
  seconds(3.1);
  gp().SetEnemyAlarm("again");
  EXPECT_TRUE(engine::textInside(*banner)->enabled());
  EXPECT_EQ(textIn(banner), "again");
}

TEST_F(GameplayTest, SurvivalWaveCycle) {
  enter(ModeSelection::Survival);
  auto spawner = gp().survivalMode.spawner->getComponent<SharkSpawner>();
  auto timer = gp().uiContainer.timerPanel->getComponent<TimerScript>();
  gp().StartLevel();  // as the briefing's confirmation does, after setting time running
  w().time().timeScale = 1.0f;
  EXPECT_TRUE(gp().uiContainer.timerPanel->activeSelf());
  EXPECT_TRUE(gp().survivalMode.spawner->activeSelf());
  EXPECT_EQ(textIn(gp().uiContainer.wavesPanel), "Wave  1");
  EXPECT_EQ(spawner->difficulty, 2);
  EXPECT_FALSE(spawner->autoSpawner) << "three quiet seconds behind the first banner";
  EXPECT_FALSE(timer->running);
  // The wave banner uses the same panel as the notices but is down by 3.1 seconds instead of about
  // six. The spawner and the timer start in the same span, so no enemy comes while the banner
  // stands.
  seconds(3.1);
  EXPECT_FALSE(gp().uiContainer.wavesPanel->activeSelf());
  EXPECT_TRUE(spawner->autoSpawner);
  EXPECT_TRUE(timer->running);

  // Called directly instead of letting the timer run out. It stops the spawner and moves to the
  // next wave, whose difficulty is one above its number: 2 for wave 1, 3 for wave 2.
  gp().TimePassed();
  EXPECT_FALSE(spawner->autoSpawner);
  EXPECT_EQ(gp().enemyWaves, 2);
  EXPECT_EQ(textIn(gp().uiContainer.wavesPanel), "Wave  2");
  EXPECT_EQ(spawner->difficulty, 3);
  EXPECT_FLOAT_EQ(spawner->frequency, 2.0f);
}

// The Survival death stores the better of the stored and this run's time.
struct RecordCase {
  float stored;
  int survived;
  // The record expected in the save file afterwards, the larger of the two times: 120 against 95
  // stays 120, and 60 against 95 becomes 95.
  float kept;
  const char* bestShown;  // the best time before this run
};

class SurvivalRecord : public GameplayTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(SurvivalRecord, KeptOrReplacedAndAlwaysWritten) {
  GameData stored;
  stored.survivalRecord = GetParam().stored;
  stored.balance = 777;
  SaveLoadManager::SaveData(stored);
  enter(ModeSelection::Survival);
  auto timer = gp().uiContainer.timerPanel->getComponent<TimerScript>();
  // No time passes in this test, so the number and its label are set by hand and must agree.
  timer->timer = GetParam().survived;
  timer->timerText->setText(formatDuration(GetParam().survived));
  gp().ModeGameOver();
  EXPECT_TRUE(gp().uiContainer.survivalRecordPanel->activeSelf());
  EXPECT_FALSE(gp().uiContainer.timerPanel->activeSelf());
  // The controller's field holds this run's time even when it is no record: 95 here although 120
  // stays in the file.
  EXPECT_FLOAT_EQ(gp().survivalRecord, static_cast<float>(GetParam().survived));
  EXPECT_EQ(gp().uiContainer.yourSurvivalTimeText->getComponent<engine::Text>()->text(),
            formatDuration(GetParam().survived));
  EXPECT_EQ(gp().uiContainer.survivalRecordText->getComponent<engine::Text>()->text(), GetParam().bestShown);
  auto after = SaveLoadManager::LoadData();
  ASSERT_TRUE(after);
  EXPECT_FLOAT_EQ(after->survivalRecord, GetParam().kept);
  EXPECT_EQ(after->balance, 777) << "the rest of the record is kept";
}

INSTANTIATE_TEST_SUITE_P(Records, SurvivalRecord,
                         ::testing::Values(RecordCase{120.0f, 95, 120.0f, "00:02:00"},
                                           RecordCase{60.0f, 95, 95.0f, "00:01:00"}));

// The death must not create a save file where none existed, yet the record panel still has to
// appear.
TEST_F(GameplayTest, SurvivalDeathWithoutASaveFileStoresNothingAndGoesOn) {
  enter(ModeSelection::Survival);
  gp().ModeGameOver();
  EXPECT_TRUE(gp().uiContainer.survivalRecordPanel->activeSelf());
  EXPECT_FALSE(SaveLoadManager::LoadData());
}

// The inner braces close the stream, so the bytes are on disk before the scene is entered.
TEST_F(GameplayTest, UnreadableSaveFileDoesNotStopTheEndPanel) {
  { std::ofstream(SaveLoadManager::SavePath(), std::ios::binary) << "not a save"; }
  enter(ModeSelection::Survival);
  gp().ModeGameOver();
  EXPECT_TRUE(gp().uiContainer.survivalRecordPanel->activeSelf());
}

TEST_F(GameplayTest, HunterDeathShowsTheKillCountPanelAndStopsTheSpawner) {
  enter(ModeSelection::Hunter);
  gp().StartLevel();
  gp().ModeGameOver();
  EXPECT_TRUE(gp().uiContainer.huntingRecordPanel->activeSelf());
  EXPECT_FALSE(gp().hunterMode.spawner->getComponent<SharkSpawner>()->autoSpawner);
}

}  // namespace
