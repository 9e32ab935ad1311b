// Kill payment by distance band and shot kind.

#include <gtest/gtest.h>

#include "game/combat/shot_fixture.h"

namespace shot_test {
namespace {

class ScoreTest : public ShotRange {};

TEST_F(ScoreTest, KillPaymentTable) {
  struct Case {
    int score;
    float distance;
    int points;
  };
  // The figures fit score * (1 + whole tens of distance) * band factor, the factor being 1 up to
  // 50, 2 up to 100, 5 up to 150 and 10 beyond. So 12 at 55 gives 12 * 6 * 2 = 144, and 10 at 151
  // gives 10 * 16 * 10 = 1600.
  for (Case c : {Case{10, 0, 10}, Case{12, 55, 144}, Case{10, 150, 800}, Case{10, 151, 1600}, Case{10, 50, 60},
                 Case{10, 100, 220}, Case{10, 49.99f, 50}})
    EXPECT_EQ(ScoreManager::KillPoints(c.score, c.distance), c.points) << c.score << " at " << c.distance;
}

TEST_F(ScoreTest, KillsAddUpAndKeepTheBestDistance) {
  scorer->AddScore(10, 0, 0);
  EXPECT_EQ(scorer->Score, 10);
  EXPECT_EQ(scorer->hitType, "Body shot");
  EXPECT_FLOAT_EQ(scorer->BestDistance, 0.0f);
  scorer->AddScore(12, 55, 1);
  EXPECT_EQ(scorer->Score, 154);
  EXPECT_EQ(scorer->scorePlus, 144);
  EXPECT_EQ(scorer->hitType, "Head shot");
  EXPECT_FLOAT_EQ(scorer->BestDistance, 55.0f);
  // A shorter kill leaves the best distance at 55 but still replaces the latest one.
  scorer->AddScore(10, 20, 7);
  EXPECT_EQ(scorer->hitType, "Head shot") << "an unknown code keeps the kind";
  EXPECT_FLOAT_EQ(scorer->BestDistance, 55.0f);
  EXPECT_FLOAT_EQ(scorer->lastestDistance, 20.0f);
}

TEST_F(ScoreTest, EveryShotCodeNamesItsKind) {
  const char* const kinds[] = {"Body shot", "Head shot", "Arm shot", "Leg shot", "Ass shot"};
  for (int code = 0; code < 5; ++code) {
    // Overwritten before each call, so a name left from the previous code cannot pass.
    scorer->hitType = "none";
    scorer->AddScore(10, 20, code);
    EXPECT_EQ(scorer->hitType, kinds[code]) << "code " << code;
  }
  for (int code : {-1, 5, 99}) {
    scorer->hitType = "Leg shot";
    scorer->AddScore(10, 20, code);
    EXPECT_EQ(scorer->hitType, "Leg shot") << "an unknown code " << code << " keeps the kind";
  }
}

TEST_F(ScoreTest, DistanceShownForThreeSeconds) {
  scorer->AddScore(10, 30, 0);
  EXPECT_TRUE(scorer->showdistance);
  // The checks at 2.9 s and 3.1 s bracket the three seconds.
  seconds(2.9);
  EXPECT_TRUE(scorer->showdistance);
  seconds(0.2);
  EXPECT_FALSE(scorer->showdistance);
}

}  // namespace
}  // namespace shot_test
