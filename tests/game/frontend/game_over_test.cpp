// The results screen: which panels show, what is paid into the live record and the file, the
// next-level button, and a save that fails.

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>

#include "content/game_over_scene.h"
#include "engine/ui/text.h"
#include "game/core/game_play.h"
#include "game/frontend/game_over.h"
#include "game/frontend/level_selection.h"
#include "game/mission/objective_manager.h"
#include "game/mission/target_count_manager.h"
#include "game/progression/save_load_manager.h"
#include "game/progression/singlton_class.h"
#include "support/world_fixture.h"

namespace {

// Sets the static result flags and score as a finished mission would, builds the results scene,
// runs one frame and checks what was shown, paid and saved. The statics carry the result into the
// scene, and the live record held by SingltonClass takes the payment. visit() can therefore be
// called repeatedly in one test, with new flags set before each call, to put several results
// through the same record.
class GameOverTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Cleared before the new component is added; after one frame the new instance holds the record
    // for this test.
    SingltonClass::Instance = nullptr;
    w().createObject("SingltonClass")->addComponent<SingltonClass>();
    frames(1);
    // A shared pointer to the live record itself, so the tests see each payment without fetching
    // the record again.
    record = SingltonClass::Instance->data;
    levels = w().createObject("LevelSelection")->addComponent<LevelSelection>();
    GameOver::leveldone = GameOver::levelfail = false;
    GameOver::Score = GameOver::Levelscore = GameOver::LevelReward = 0;
    GameOver::BestDistance = 0.0f;
  }

  void TearDown() override {
    // TearDown runs even when a fatal assertion has ended the test early, so refusing file
    // operations cannot reach the next test.
    SaveLoadManager::SetFileOps(nullptr);
    SingltonClass::Instance = nullptr;
    LevelSelection::instance = nullptr;
    GamePlay::instance = nullptr;
    GameOver::instance = nullptr;
    WorldFixture::TearDown();
  }

  // Arrives on the results screen after playing `level`.
  void visit(int level) {
    levels->CurrentLevel = level;
    content::buildGameOverScene(w());
    frames(1);
    // Each visit builds a screen of its own, so the reference has to be taken again.
    screen = GameOver::instance;
  }

  bool shown(const engine::Ref<engine::GameObject>& o) const { return o && o->activeInHierarchy(); }
  // A missing text object yields a readable mismatch instead of a null access.
  static std::string text(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }

  std::shared_ptr<GameData> record;
  engine::Ref<LevelSelection> levels;
  engine::Ref<GameOver> screen;
};

TEST_F(GameOverTest, CompletionPaysUnlocksSavesAndClearsTheScore) {
  // 12 is the highest level open, so completing it opens 13; the later visit to level 5 leaves
  // that count alone.
  record->levelsUnlocked = 12;
  const int balance = record->balance;
  const int diamonds = record->Diamonds;
  GameOver::leveldone = true;
  GameOver::Score = 350;
  GameOver::BestDistance = 152.3476f;
  visit(12);
  EXPECT_TRUE(shown(screen->LevelcompleteDialouge));
  EXPECT_FALSE(shown(screen->LevelfailedDialouge));
  EXPECT_EQ(record->levelsUnlocked, 13);
  // The payment is 65280 plus the score: 65280 + 350 = 65630. The reward text shows the same sum,
  // while TotalScore takes the 350 alone.
  EXPECT_EQ(record->balance, balance + 65630);
  EXPECT_EQ(record->Diamonds, diamonds + screen->diamondreward);
  EXPECT_EQ(record->TotalScore, 350) << "the mission's score, without the reward";
  EXPECT_EQ(text(screen->LevelRewardText), "65630");
  EXPECT_EQ(text(screen->LevelscoreText), "350");
  EXPECT_EQ(text(screen->DistanceText), "152.3 m");
  EXPECT_EQ(text(screen->TotalBalance), "$" + std::to_string(balance + 65630));
  // The visit uses up the flag and the score, so arriving again without a new result has nothing
  // to pay.
  EXPECT_FALSE(GameOver::leveldone);
  EXPECT_EQ(GameOver::Score, 0);

  auto file = SaveLoadManager::LoadData();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->balance, record->balance);
  EXPECT_EQ(file->Diamonds, record->Diamonds);
  EXPECT_EQ(file->levelsUnlocked, 13);
  EXPECT_EQ(file->TotalScore, 350);

  // A completion that hands over no new score pays the reward alone.
  GameOver::leveldone = true;
  visit(5);
  EXPECT_EQ(record->balance, balance + 65630 + 65280);
  EXPECT_EQ(record->levelsUnlocked, 13) << "replaying an earlier level unlocks nothing";
  EXPECT_EQ(record->TotalScore, 350);
}

// Sums that would wrap a 32-bit int stop at the save file's Int32 limit instead, on screen, in
// the live record and in the file.
TEST_F(GameOverTest, PayoutSaturatesAtTheSaveFormatsLimit) {
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  // Each visit adds 65280 plus the score. In the first row kMax - 65281 + 65280 leaves kMax - 1.
  // In the third the balance has room for 10 and is offered 70280, while the total has room for 1
  // and is offered 5000. In the last, score plus reward already exceeds 32 bits before the balance
  // is added, so the intermediate sum needs a wider type too.
  struct Case {
    int balance, score, totalScore;
    int wantBalance, wantTotal;
  } cases[] = {
      {kMax - 65281, 0, 0, kMax - 1, 0},            // just under: paid exactly
      {kMax - 65280, 0, 0, kMax, 0},                // lands on the limit
      {kMax - 10, 5000, kMax - 1, kMax, kMax},      // past it: held there
      {kMax, kMax, kMax, kMax, kMax},               // score and reward overflow on their own
  };
  for (const Case& c : cases) {
    // Well above the level 3 played here, so no row changes the unlock count. The record carries
    // over between rows, which is why its fields are set again in each.
    record->levelsUnlocked = 31;
    record->balance = c.balance;
    record->TotalScore = c.totalScore;
    GameOver::leveldone = true;
    GameOver::Score = c.score;
    visit(3);
    EXPECT_EQ(record->balance, c.wantBalance) << c.balance << " + " << c.score;
    EXPECT_EQ(record->TotalScore, c.wantTotal) << c.totalScore << " + " << c.score;
    EXPECT_EQ(text(screen->TotalBalance), "$" + std::to_string(c.wantBalance));
    auto file = SaveLoadManager::LoadData();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->balance, c.wantBalance) << "saved, not negative";
  }
}

TEST(AddSaturated, HoldsAtBothLimits) {
  constexpr int kMax = std::numeric_limits<std::int32_t>::max(), kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(addSaturated(kMax, 1), kMax);
  EXPECT_EQ(addSaturated(kMin, -1), kMin);
  // The amount added is 64 bits wide, so three times kMax arrives whole. Added to kMin it is still
  // about twice kMax, and the result is held at the upper limit.
  EXPECT_EQ(addSaturated(kMin, std::int64_t{kMax} * 3), kMax);
  EXPECT_EQ(addSaturated(-5, 7), 2);
}

TEST_F(GameOverTest, BothFlagsShowBothPanelsAndEndOnTheFailureTexts) {
  auto holder = w().createObject("GamePlay");
  // Inactive before GamePlay is added: the test needs its failMessage, not a running mission.
  holder->setActive(false);
  GamePlay::instance = holder->addComponent<GamePlay>();
  GamePlay::instance->failMessage = "Target Escaped";
  const int balance = record->balance;
  GameOver::leveldone = GameOver::levelfail = true;
  GameOver::Score = 100;
  visit(3);
  EXPECT_TRUE(shown(screen->LevelcompleteDialouge));
  EXPECT_TRUE(shown(screen->LevelfailedDialouge));
  // The failure's 0 replaces the reward text although the completion has paid: the balance below
  // still grows by 100 + 65280 = 65380.
  EXPECT_EQ(text(screen->LevelRewardText), "0");
  EXPECT_EQ(text(screen->levelfailedtxt), "Target Escaped");
  EXPECT_EQ(text(screen->TotalBalance), "$" + std::to_string(balance + 65380));
  EXPECT_EQ(record->TotalScore, 100) << "counted once in one visit";
  EXPECT_FALSE(GameOver::levelfail);
}

TEST_F(GameOverTest, NeitherFlagShowsNoPanel) {
  const int balance = record->balance;
  visit(4);
  EXPECT_FALSE(shown(screen->LevelcompleteDialouge));
  EXPECT_FALSE(shown(screen->LevelfailedDialouge));
  EXPECT_EQ(text(screen->LevelscoreText), "0");
  // Without a flag nothing is paid, not even the fixed part of the reward.
  EXPECT_EQ(record->balance, balance);
}

TEST_F(GameOverTest, NextButtonHiddenFromTheLastLevel) {
  // There are thirty levels, so finishing 29 still has a successor and finishing 30 has none.
  for (auto [level, visible] : {std::pair{29, true}, std::pair{30, false}}) {
    GameOver::leveldone = true;
    visit(level);
    EXPECT_EQ(screen->nextbutton->activeSelf(), visible) << level;
  }
  // Nor is a level offered whose data could not be loaded.
  levels->unavailable.assign(LevelSelection::kLevels, "");
  // Entries are indexed by level - 1, so this marks level 5. Finishing level 4 then hides the
  // button, while finishing level 5 leads on to 6 and shows it.
  levels->unavailable[5 - 1] = "its entry in the level file is damaged";
  for (auto [level, visible] : {std::pair{4, false}, std::pair{5, true}}) {
    GameOver::leveldone = true;
    visit(level);
    EXPECT_EQ(screen->nextbutton->activeSelf(), visible) << level;
  }
}

TEST_F(GameOverTest, NextLevelSelectsTheFollowingLevel) {
  GameOver::leveldone = true;
  visit(7);
  screen->NextLevel();
  // No frame runs after NextLevel(), so the selection has to move from 7 to 8 within the call,
  // before any scene change.
  EXPECT_EQ(LevelSelection::Selected(), 8);
  EXPECT_TRUE(shown(screen->Loading));
}

// Refuses to open any file, as a full or read-only disk would.
class NoDisk : public SaveFileOps {
 public:
  int open(const char*, int, mode_t) override {
    // Returning -1 with errno set is how POSIX open() reports failure, so the save code meets it
    // in the usual form; ENOSPC means no space is left.
    errno = ENOSPC;
    return -1;
  }
};

TEST_F(GameOverTest, FailedSaveShowsANoticeAndKeepsThePayment) {
  SaveLoadManager::SetFileOps(std::make_shared<NoDisk>());
  const int balance = record->balance;
  GameOver::leveldone = true;
  GameOver::Score = 20;
  visit(1);
  EXPECT_TRUE(shown(screen->saveFailedNotice));
  EXPECT_NE(text(screen->saveFailedText).find("Progress not saved"), std::string::npos);
  EXPECT_FALSE(screen->saveError.empty());
  EXPECT_EQ(record->balance, balance + 65300) << "the live record keeps the payment";
  EXPECT_TRUE(shown(screen->LevelcompleteDialouge));
  EXPECT_EQ(text(screen->TotalBalance), "$" + std::to_string(balance + 65300));
  // A failed save does not hold the player on this screen: the menu button still begins loading.
  screen->mainmenu();
  EXPECT_TRUE(shown(screen->Loading));
  // Ordinary file access returns before the file is read back. Record and file now differ by the
  // 65280 + 20 = 65300 that could not be written.
  SaveLoadManager::SetFileOps(nullptr);
  auto file = SaveLoadManager::LoadData();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->balance, balance) << "the file was left as it was";
}

}  // namespace
