// The gameplay controller: set-up and hold, kill judging, level end, pause, cutscenes, alerts.
#include <gtest/gtest.h>

#include "game/characters/shark_spawner.h"
#include "game/combat/score_manager.h"
#include "game/core/gameplay_test_scene.h"
#include "game/frontend/game_over.h"
#include "game/frontend/level_selection.h"
#include "game/mission/event_manager.h"
#include "game/mission/target_count_manager.h"
#include "game/player/fps_input_controller.h"

namespace {

// Builds one target entry whose sprite name follows from its kind: kind("A", 2) gives A, two kills
// and "sprite_A".
Targets kind(const std::string& name, int count) { return {name, count, "sprite_" + name}; }

TEST_F(GameplayTest, CampaignHoldsAtTheBriefingAndStartsOnTheLevelsStartPoint) {
  levels = {{{kind("A", 1)}, false, "one"}, {{kind("A", 2), kind("B", 1)}, false, "two"}};
  // Level numbers start at 1, so 2 selects level[1]. Its entries A×2 and B×1 make a targetCount of
  // 3 kills, while the target manager's count is 2, the number of kinds. The start point of the
  // second level lies at x = 20.
  enter(ModeSelection::Campaign, 2);
  EXPECT_EQ(w().time().timeScale, 0.0f);
  EXPECT_TRUE(gp().IsPause);
  EXPECT_EQ(gp().targetCount, 3);
  EXPECT_TRUE(gp().level[1].LevelsObject->activeSelf());
  EXPECT_FALSE(gp().level[0].LevelsObject->activeSelf());
  EXPECT_FLOAT_EQ(gp().player->position().x, 20.0f);
  EXPECT_FALSE(shown(gp().trackPad));
  EXPECT_EQ(gp().targetManager->count, 2);

  gp().StartLevel();
  EXPECT_TRUE(gp().PlayerInput()->showCrosshair);
  EXPECT_TRUE(shown(gp().mainCanvas));
  EXPECT_TRUE(shown(gp().trackPad));
}

// Kills in Campaign, each case a level and a sequence of kills with what must follow.
struct KillCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* label;
  std::vector<Targets> targets;
  // When true, a kill whose name matches no entry of the list fails the level. When false, such a
  // kill changes nothing.
  bool noOtherKills;
  std::vector<std::string> kills;
  // Kills still wanted after the whole sequence, summed over the entries.
  int targetCountAfter;
  const char* failMessage;
  bool completes;  // "GameOver" 3 s later with leveldone
  bool fails;      // "GameOver" 2 s later with levelfail
};

class CampaignKills : public GameplayTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(CampaignKills, CountFailAndComplete) {
  const KillCase& c = GetParam();
  levels = {{c.targets, c.noOtherKills, "story"}};
  enter(ModeSelection::Campaign, 1);
  gp().StartLevel();
  w().time().timeScale = 1.0f;
  // The kills all land in one go before time moves, so the delays checked below start at the same
  // moment for each case.
  for (const auto& k : c.kills) gp().EnemyKilled(corpse(k));
  EXPECT_EQ(gp().targetCount, c.targetCountAfter);
  EXPECT_EQ(gp().failMessage, c.failMessage);
  seconds(1.9);
  EXPECT_EQ(w().activeScene(), "GameplayScene") << "nothing ends before its delay";
  seconds(1.3);  // past 2 s for a failure and 3 s for a completion, plus the background load
  // These flags are static and outlive a scene. The fixture clears them in SetUp, so a value seen
  // here comes from this case.
  EXPECT_EQ(GameOver::levelfail, c.fails);
  EXPECT_EQ(GameOver::leveldone, c.completes);
  EXPECT_EQ(w().activeScene(), (c.fails || c.completes) ? "GameOver" : "GameplayScene");
}

// An empty list starts with nothing left to kill, so the first body completes the level. With A×1
// and B×1, killing A twice takes the total from 2 to 1 and then leaves it: the second A is still a
// listed kind, so it neither counts nor fails. With two entries named A at 0 and 1, the search
// passes the spent one and takes the second to 0, which completes the level.
INSTANTIATE_TEST_SUITE_P(
    Rules, CampaignKills,
    ::testing::Values(
        KillCase{"EmptyListCompletesOnFirstKill", {}, false, {"Anyone"}, 0, "", true, false},
        KillCase{"BThenAWithNoOtherKills", {kind("A", 1), kind("B", 1)}, true, {"B", "A"}, 0, "", true, false},
        KillCase{"OnlyBCountsAndWaits", {kind("A", 1), kind("B", 1)}, true, {"B"}, 1, "", false, false},
        KillCase{"StrayCFailsWithNoOtherKills", {kind("A", 1), kind("B", 1)}, true, {"C"}, 2,
                 "You shot the wrong target", false, true},
        KillCase{"StrayCAllowedWithoutTheRule", {kind("A", 1)}, false, {"C"}, 1, "", false, false},
        KillCase{"KindAtZeroNeitherCountsNorFails", {kind("A", 1), kind("B", 1)}, true, {"A", "A"}, 1, "", false,
                 false},
        KillCase{"SecondEntryOfTheSameNameCounts", {kind("A", 0), kind("A", 1)}, true, {"A"}, 0, "", true, false},
        KillCase{"NamesCompareCaseSensitively", {kind("A", 1)}, true, {"a"}, 1, "You shot the wrong target", false,
                 true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(GameplayTest, CompletionHandsTheScoreToTheResultsScreen) {
  levels = {{{kind("A", 1)}, false, "s"}};
  enter(ModeSelection::Campaign, 1);
  ScoreManager::instance->Score = 420;
  ScoreManager::instance->BestDistance = 152.5f;
  // The results are handed over during this call, not after the three-second delay, since no time
  // passes before the checks. The kill itself adds no points, so the score stays 420.
  gp().EnemyKilled(corpse("A"));
  EXPECT_EQ(GameOver::Score, 420);
  EXPECT_FLOAT_EQ(GameOver::BestDistance, 152.5f);
  EXPECT_EQ(gp().targetManager->targetImages[0]->getComponentInChildren<engine::Text>(true)->text(), "0");
}

TEST_F(GameplayTest, FourthTargetKindCountsButGetsNoSlot) {
  levels = {{{kind("A", 1), kind("B", 1), kind("C", 1), kind("D", 2)}, false, "s"}};
  enter(ModeSelection::Campaign, 1);
  EXPECT_EQ(gp().targetCount, 5);
  int lines = 0;
  // Each comparison adds 0 or 1, so the sum counts the matching log lines. The text must match in
  // full, colour tags included.
  for (const auto& l : w().log().lines()) lines += l.text == "<color=red> Max 3 targets are allowed </color>";
  EXPECT_EQ(lines, 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(gp().targetManager->targetImages[static_cast<std::size_t>(i)]->activeSelf());
  // D is the fourth entry and has no slot to update, but it is counted like the others: the total
  // goes from 5 to 4 and its own count from 2 to 1.
  gp().EnemyKilled(corpse("D"));
  EXPECT_EQ(gp().targetCount, 4);
  EXPECT_EQ(gp().level[0].targets[3].targetCount, 1);
}

// Which modes alert every registered enemy on a kill.
struct AlertCase {
  ModeSelection::ModeType mode;
  // Alerts that each live registered enemy should have received after a single kill.
  int alerts;
};

class KillAlerts : public GameplayTest, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(KillAlerts, EveryLiveRegisteredEnemyIsAlertedExceptInHunter) {
  // Five wanted kills keep the level open after the one kill below.
  levels = {{{kind("A", 5)}, false, "s"}};
  enter(GetParam().mode, 1);
  auto first = enemy("Soldier");
  auto gone = enemy("Soldier");
  gp().RegisterObserver(corpse("NoBrain"));  // an empty entry, skipped by every walk
  auto last = enemy("Soldier");
  // Destroyed while still registered, and `last` was registered after it and after the empty
  // entry. If a walk stopped at either one, `last` would miss its call. The counters of `gone` are
  // still read through the reference and must stay at zero.
  w().destroy(gone->gameObject());
  gp().EnemyKilled(corpse("A"));
  EXPECT_EQ(first->alerts, GetParam().alerts);
  EXPECT_EQ(last->alerts, GetParam().alerts);
  EXPECT_EQ(gone->alerts, 0);
  if (GetParam().alerts) EXPECT_TRUE(first->alertedBy == gp().player);

  // Freezing is checked in every mode, so it must reach the enemies in Hunter too, where the kill
  // alerts nobody.
  gp().FreezeAll();
  gp().UnFreezeAll();
  EXPECT_EQ(first->freezes, 1);
  EXPECT_EQ(last->unfreezes, 1);
  EXPECT_EQ(gone->freezes, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, KillAlerts,
                         ::testing::Values(AlertCase{ModeSelection::Campaign, 1}, AlertCase{ModeSelection::Survival, 1},
                                           AlertCase{ModeSelection::Hunter, 0}));

TEST_F(GameplayTest, HunterKillIsCountedAndShown) {
  enter(ModeSelection::Hunter);
  gp().StartLevel();
  gp().EnemyKilled(corpse("Raptor"));
  EXPECT_EQ(gp().EnemyCount, 1);
  EXPECT_EQ(gp().uiContainer.huntingRecordText->getComponent<engine::Text>()->text(), "1");
  EXPECT_TRUE(gp().uiContainer.killCountPanel->activeSelf());
  EXPECT_TRUE(gp().hunterMode.spawner->getComponent<SharkSpawner>()->autoSpawner);
}

TEST_F(GameplayTest, CivilianKillFailsTwoSecondsLaterThroughTheEvent) {
  enter(ModeSelection::Campaign);
  gp().StartLevel();
  w().time().timeScale = 1.0f;
  int wired = 0;
  // The listener is added before the kill and must have run once by the time the call returns.
  // Only the level's failure waits for the two seconds.
  EventManager::instance->CivilianKilled.add([&] { ++wired; });
  gp().CivilianKilled();
  EXPECT_EQ(gp().failMessage, "Civilian has been killed");
  EXPECT_EQ(wired, 1);
  seconds(1.9);
  EXPECT_FALSE(GameOver::levelfail);
  seconds(0.3);
  EXPECT_TRUE(GameOver::levelfail);
  EXPECT_FALSE(gp().IsPause);
}

TEST_F(GameplayTest, AFailureScheduledBeforeAPauseWaitsForTheResume) {
  levels = {{{kind("A", 1)}, true, "s"}};
  enter(ModeSelection::Campaign);
  gp().StartLevel();
  w().time().timeScale = 1.0f;
  gp().EnemyKilled(corpse("Stray"));
  gp().PauseButtonClick();
  EXPECT_TRUE(gp().PauseDialouge->activeSelf());
  EXPECT_FALSE(gp().PlayerInput()->showCrosshair);
  // The failure's delay counts scaled time, so ten seconds of pause use up none of it. Nothing had
  // passed before the pause either, so the full two seconds remain after Resume, and the 2.2 below
  // cover them.
  seconds(10);
  EXPECT_FALSE(GameOver::levelfail);
  EXPECT_EQ(w().activeScene(), "GameplayScene");
  gp().Resume();
  EXPECT_FALSE(gp().PauseDialouge->activeSelf());
  EXPECT_TRUE(gp().PlayerInput()->showCrosshair);
  seconds(2.2);
  EXPECT_TRUE(GameOver::levelfail);
}

TEST_F(GameplayTest, HelpOffStartsTheLevelWithTimeStillStopped) {
  enter(ModeSelection::Campaign);
  gp().helpshow();
  EXPECT_TRUE(gp().ObjectivePannel->activeSelf());
  // Closing the help starts the level without touching the time scale. The scope call is therefore
  // scheduled but cannot come due until something else sets time running.
  gp().helpOff();
  EXPECT_FALSE(gp().ObjectivePannel->activeSelf());
  EXPECT_EQ(w().time().timeScale, 0.0f);
  EXPECT_TRUE(shown(gp().mainCanvas));
  EXPECT_TRUE(gp().isInvoking(&GamePlay::EnableScopeOnStart));
  seconds(5);
  EXPECT_TRUE(gp().isInvoking(&GamePlay::EnableScopeOnStart)) << "waits until time runs";
}

TEST_F(GameplayTest, ModeCutsceneOnceThenRestartGoesStraightToTheBriefing) {
  // Must be set before the scene is entered, because the controller picks between cutscene and
  // briefing as it starts. Skipping removes the key, so the restart below finds none and holds at
  // the briefing.
  prefs().setInt("Cutscene", 1);
  enter(ModeSelection::Survival);
  EXPECT_FALSE(gp().IsPause);
  EXPECT_FALSE(gp().player->activeSelf());
  EXPECT_TRUE(gp().uiContainer.skipBtn->activeSelf());
  EXPECT_TRUE(gp().survivalMode.cutsceneManager->activeSelf());
  EXPECT_FALSE(gp().PlayerInput()->showCrosshair);

  gp().SkipCutscene();
  EXPECT_TRUE(gp().player->activeSelf());
  EXPECT_FALSE(gp().uiContainer.skipBtn->activeSelf());
  EXPECT_FALSE(gp().survivalMode.cutsceneManager->activeSelf());
  EXPECT_FALSE(prefs().hasKey("Cutscene"));

  gp().Restart();
  // The frames let the reload finish. gp() looks up the instance on every call, so the checks
  // below reach the reloaded scene's controller; a reference kept from before the restart would
  // not.
  frames(2);
  EXPECT_EQ(w().activeScene(), "GameplayScene");
  EXPECT_EQ(w().time().timeScale, 0.0f);
  EXPECT_TRUE(gp().IsPause);
  EXPECT_TRUE(gp().player->activeSelf());
}

TEST_F(GameplayTest, LeavingForTheShopKeepsTimeStopped) {
  // The fixture does not register this scene, so the test adds an empty one for the controller to
  // go to.
  w().registerScene("VehicleSelection", [](engine::World&) {});
  enter(ModeSelection::Campaign);
  gp().StartLevel();
  w().time().timeScale = 1.0f;
  gp().PauseButtonClick();
  gp().gotogunselection();
  frames(1);
  EXPECT_EQ(w().activeScene(), "VehicleSelection");
  EXPECT_EQ(w().time().timeScale, 0.0f);
}

TEST_F(GameplayTest, ControllerStaysReadableAfterItsSceneIsGone) {
  levels = {{{kind("A", 1)}, true, "s"}};
  enter(ModeSelection::Campaign);
  gp().failMessage = "Target Escaped";
  gp().gameover();
  frames(3);
  EXPECT_EQ(w().activeScene(), "GameOver");
  // A destroyed object makes the reference test false, but assigned() still tells that it was once
  // set, and its plain fields can be read through it. The message therefore survives the scene,
  // while the level table is emptied.
  EXPECT_FALSE(GamePlay::instance) << "the controller is gone with its scene";
  ASSERT_TRUE(GamePlay::instance.assigned());
  EXPECT_EQ(GamePlay::instance->failMessage, "Target Escaped");
  EXPECT_TRUE(GamePlay::instance->level.empty()) << "the level table is released with the scene";
}

TEST_F(GameplayTest, LevelMissingFromTheTableGoesBackToTheMainMenu) {
  levels = {{{kind("A", 1)}, false, "only one"}};
  // Number 7 would be index 6 in a table of one. The controller still lives through the first
  // frame, which enter() requires, and the menu replaces the scene in the frames after it.
  enter(ModeSelection::Campaign, 7);
  frames(3);
  EXPECT_EQ(w().activeScene(), "MainMenu");
  bool logged = false;
  for (const auto& l : w().log().lines()) logged |= l.text.find("Campaign level 7 is not in the level table") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(GameplayTest, NetworkNoticeFollowsReachability) {
  enter(ModeSelection::Campaign);
  gp().StartLevel();
  // One frame is enough in either direction, so the notice must follow the device's state frame by
  // frame.
  device().reachable = false;
  frames(1);
  EXPECT_TRUE(gp().internetconnectionerror->activeSelf());
  device().reachable = true;
  frames(1);
  EXPECT_FALSE(gp().internetconnectionerror->activeSelf());
}

}  // namespace
