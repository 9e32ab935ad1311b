// The Survival clock: counting, its marks, holding, stopping and the duration text.
#include <gtest/gtest.h>

#include "game/core/gameplay_test_scene.h"
#include "game/mission/timer_script.h"

namespace {

// Checks how a duration is written, then runs the Survival clock frame by frame. RunTimer starts
// the count; at a mark the clock stops itself and a wave is announced, and the hide of that wave's
// banner starts it again about three seconds later. StopTimer ends the count and passes the time
// to the gameplay object.
TEST(FormatDuration, HoursMinutesSecondsThenDays) {
  const std::pair<double, const char*> cases[] = {
      {0, "00:00:00"},     {59.9, "00:00:59"},    {60, "00:01:00"},       {3599, "00:59:59"},
      {3600, "01:00:00"}, {86399, "23:59:59"}, {86400, "1.00:00:00"}, {90061, "1.01:01:01"}, {-5, "00:00:00"}};
  // Fractions are cut off, not rounded, so 59.9 gives 59 seconds. 90061 is 86400 + 3600 + 60 + 1,
  // one of each unit, and a negative duration is shown as zero.
  for (const auto& [s, text] : cases) EXPECT_EQ(formatDuration(s), text) << s;
}

class Timer : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    enter(ModeSelection::Survival);
    // The clock counts game time, so it would stand still at time scale 0.
    w().time().timeScale = 1.0f;
    timer = gp().uiContainer.timerPanel->getComponent<TimerScript>();
    gp().uiContainer.timerPanel->setActive(true);
  }
  std::string shown() { return timer->timerText->text(); }
  // Runs until the count reaches `seconds` (or 400 s of game time pass).
  void runTo(int seconds) {
    // The frame cap ends the loop even if the clock is held and never reaches the wanted count.
    for (int i = 0; i < 400 * 60 && timer->timer < seconds; ++i) frames(1);
  }
  engine::Ref<TimerScript> timer;
};

TEST_F(Timer, HoldsAtEachMarkUntilTheNextWaveBannerCloses) {
  seconds(3);  // the first banner's quiet seconds
  EXPECT_EQ(timer->timer, 0);
  timer->RunTimer();
  frames(1);
  EXPECT_EQ(timer->timer, 1) << "the first running frame counts a second";
  EXPECT_EQ(shown(), "00:00:01");
  runTo(60);
  EXPECT_FALSE(timer->running);
  EXPECT_EQ(gp().enemyWaves, 1) << "the mark announced a wave";
  seconds(2.9);
  EXPECT_EQ(shown(), "00:01:00");
  EXPECT_EQ(timer->timer, 60);
  seconds(0.2);  // the banner's hide runs the timer again
  EXPECT_TRUE(timer->running);
  frames(1);
  EXPECT_EQ(shown(), "00:01:01");
}

TEST_F(Timer, MarksStopAtThreeHundred) {
  timer->RunTimer();
  int marks = 0;
  // Running on to 305 shows that the count passes beyond 300 without another hold.
  for (int guard = 0; guard < 400 * 60 && timer->timer < 305; ++guard) {
    frames(1);
    if (!timer->running) {
      ++marks;
      EXPECT_TRUE(TimerScript::IsMark(timer->timer)) << timer->timer;
      timer->RunTimer();  // as the wave banner's hide would
    }
  }
  EXPECT_EQ(marks, 5);
  EXPECT_EQ(gp().enemyWaves, 5);
  EXPECT_TRUE(timer->running);
}

TEST_F(Timer, PauseFreezesAndStopReportsTheShownTime) {
  timer->RunTimer();
  runTo(59);
  w().time().timeScale = 0.0f;
  // Five real seconds pass with game time stopped; a clock on real time would reach 64.
  seconds(5);
  EXPECT_EQ(timer->timer, 59);
  EXPECT_EQ(shown(), "00:00:59");
  timer->StopTimer();
  EXPECT_FALSE(timer->running);
  EXPECT_FLOAT_EQ(gp().survivalRecord, 59.0f);
  EXPECT_EQ(gp().uiContainer.yourSurvivalTimeText->getComponent<engine::Text>()->text(), "00:00:59");
}

TEST_F(Timer, DeathBehindAPendingBannerLetsTheTimerRunAgain) {
  gp().StartLevel();
  seconds(1);
  gp().ModeGameOver();
  EXPECT_FALSE(timer->running);
  // The banner closes about three seconds after the level start, and 1 + 2.2 seconds is just past
  // that.
  seconds(2.2);
  EXPECT_TRUE(timer->running) << "the banner's hide, scheduled before the death, still runs";
}

}  // namespace
