// The Hunter objective cycle: what each objective asks for, counting, completion and failure.
#include <gtest/gtest.h>

#include "game/core/gameplay_test_scene.h"
#include "game/frontend/game_over.h"
#include "game/mission/objective_manager.h"

namespace {

// Plays the Hunter objectives by reporting kills to the gameplay object and reading back the lanes
// on screen. SetUp starts the level, so each test begins with objective 1 drawn, and goTo() moves
// on from there. A wanted kill lowers the amount of its lane, and the kill that empties the last
// lane draws the next objective at once. An unwanted kill sets the fail message immediately, while
// the level itself fails only after a delay.
class Objectives : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    enter(ModeSelection::Hunter);
    gp().StartLevel();  // activates the manager, which draws objective 1
    w().time().timeScale = 1.0f;
    frames(1);
    om = gp().hunterMode.objectiveManager;
    ASSERT_TRUE(om && om->started());
  }
  void kill(const char* name) { gp().EnemyKilled(corpse(name)); }
  // Draws objectives until `number` (1..15) is the current one.
  void goTo(int number) {
    // GenerateObjective steps count forward before it draws, so count is set one below the wanted
    // number: goTo(7) stores 6 and draws 7.
    om->count = number - 1;
    om->GenerateObjective();
  }
  bool laneShown(int i) { return om->targetImages[static_cast<std::size_t>(i)]->gameObject()->activeSelf(); }
  std::string laneText(int i) { return textIn(om->targetImages[static_cast<std::size_t>(i)]->gameObject()); }

  engine::Ref<ObjectiveManager> om;
};

TEST_F(Objectives, ObjectiveSevenShowsTwoKindsAndCompletesIntoEight) {
  goTo(7);
  EXPECT_TRUE(laneShown(0));
  // A kind that is not asked for keeps its lane hidden, though its text is still written as "0".
  EXPECT_FALSE(laneShown(1));
  EXPECT_TRUE(laneShown(2));
  EXPECT_EQ(laneText(0), "2");
  EXPECT_EQ(laneText(1), "0");
  EXPECT_EQ(laneText(2), "1");
  kill("Raptor");
  EXPECT_EQ(laneText(0), "1");
  // The amounts go from 2 and 1 to 1 and 1, then 1 and 0, then 0 and 0; kinds may be killed in any
  // order.
  kill("Rex");
  kill("Raptor");
  EXPECT_EQ(om->count, 8) << "objective 8 drawn";
  // The lanes already hold the amounts of objective 8 here, with no frame run since the last kill.
  EXPECT_EQ(om->targetsInLine[1].amount, 2);
  EXPECT_EQ(textIn(gp().uiContainer.wavesPanel), "Objective Completed! See Next objective!");
  EXPECT_EQ(engine::textInside(*gp().uiContainer.wavesPanel)->color, engine::Color::green());
  EXPECT_TRUE(gp().failMessage.empty());
}

TEST_F(Objectives, CycleWrapsAfterFifteen) {
  // SetUp has drawn objective 1, so fourteen more draws reach 15.
  for (int drawn = 1; drawn < 15; ++drawn) om->GenerateObjective();
  EXPECT_EQ(om->count, 15);
  const std::array<int, 3> fifteenth{2, 0, 5};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(om->targetsInLine[static_cast<std::size_t>(i)].amount, fifteenth[static_cast<std::size_t>(i)]);
  om->GenerateObjective();  // the sixteenth
  EXPECT_EQ(om->count, 1);
  EXPECT_EQ(om->targetsInLine[0].amount, 1);
  EXPECT_EQ(om->targetsInLine[1].amount, 0);
  EXPECT_EQ(om->targetsInLine[2].amount, 0);
}

// Kills that do not count fail the hunt 2 seconds later.
struct WrongKill {
  const char* label;
  int objective;
  // The last entry is the kill whose name must appear in the log line; earlier ones only lead up
  // to it.
  std::vector<const char*> kills;
};

class WrongKills : public Objectives, public ::testing::WithParamInterface<WrongKill> {};

TEST_P(WrongKills, FailTheHunt) {
  goTo(GetParam().objective);
  for (const char* k : GetParam().kills) kill(k);
  EXPECT_EQ(gp().failMessage, "You chose the wrong dinosaur to shoot!");
  EXPECT_EQ(textIn(gp().uiContainer.wavesPanel), "Objective Failed !");
  EXPECT_EQ(engine::textInside(*gp().uiContainer.wavesPanel)->color, engine::Color::red());
  const std::string logLine = std::string("<color=red>MISSION FAILED : ") + GetParam().kills.back() + " was not a target </color>";
  bool logged = false;
  for (const auto& l : w().log().lines()) logged |= l.text == logLine;
  EXPECT_TRUE(logged);
  // The two waits bracket the delay: nothing has failed at 1.9 seconds, and the level has failed
  // by 2.2.
  seconds(1.9);
  EXPECT_FALSE(GameOver::levelfail);
  seconds(0.3);
  EXPECT_TRUE(GameOver::levelfail);
}

INSTANTIATE_TEST_SUITE_P(Hunt, WrongKills,
                         ::testing::Values(WrongKill{"KindNotAskedFor", 1, {"Stego"}},
                                           WrongKill{"KindNoLongerWanted", 4, {"Raptor", "Raptor"}},
                                           WrongKill{"NoKindAtAll", 6, {"Goat"}}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
