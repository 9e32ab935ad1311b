// The gameplay scene as content: the level data, and the scene built from it in all three modes.
#include <gtest/gtest.h>

#include <fstream>

#include "content/content.h"
#include "content/gameplay_scene.h"
#include "content/level_table.h"
#include "engine/state_report.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_play.h"
#include "game/mission/mission_text_typing.h"
#include "support/world_fixture.h"

namespace {

// The path is joined to a macro at compile time, so the tests read the source tree's real data
// whatever folder they are started from.
const std::filesystem::path kData = SNIPER_SOURCE_DIR "/assets/data";

TEST(LevelTable, ThirtyLevelsEachWithAStoryAndABodyPerTarget) {
  std::string error;
  const auto data = content::loadGameplayData(kData, error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(data.levels.size(), 30u);
  bool someForbidOtherKills = false;
  for (const auto& l : data.levels) {
    SCOPED_TRACE("level " + std::to_string(l.level));
    EXPECT_FALSE(l.story.empty());
    EXPECT_FALSE(l.targets.empty());
    EXPECT_LE(l.targets.size(), 3u) << "the strip has three slots";
    // Each body needs its own place to stand: a target with a targetCount of 2 must list exactly
    // two positions.
    for (const auto& t : l.targets) EXPECT_EQ(t.positions.size(), static_cast<std::size_t>(t.targetCount)) << t.targetName;
    // Gathered over the whole table, since a single level with the rule is enough.
    someForbidOtherKills |= l.noOtherKills;
  }
  EXPECT_TRUE(someForbidOtherKills);
  EXPECT_EQ(data.hunter.creatures.size(), 3u);
  EXPECT_FALSE(data.survival.spawnPoints.empty());
}

TEST(LevelTable, DamagedDataIsReportedNotThrown) {
  // Not a levels file at all: nothing is replaced.
  for (const char* text : {"not json", R"({"levels": 3})", "[]"}) {
    // Starts with one default entry so that a parser which cleared the list before failing would
    // show up as size 0 below.
    std::vector<content::LevelSpec> levels(1);
    std::string error;
    EXPECT_FALSE(content::parseLevels(text, levels, error)) << text;
    EXPECT_NE(error, "");
    EXPECT_EQ(levels.size(), 1u) << "what was there is kept";
  }
  std::string error;
  auto data = content::loadGameplayData("/nonexistent", error);
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  EXPECT_TRUE(data.levels.empty());
}

// A damaged entry drops its own level and names the entry and the field; its neighbours load.
TEST(LevelTable, OneBadEntryDropsOnlyItsLevel) {
  const std::string good1 = R"({"level":1,"start":{"position":[0,8,0]},"targets":[{"targetName":"A","targetCount":1}]})";
  const std::string good3 = R"({"level":3,"start":{"position":[0,8,0]},"targets":[{"targetName":"C","targetCount":1}]})";
  // Each pair is a damaged second entry and the part of the message it must cause. Entries are
  // counted from 1 in the message, but targets from 0.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"level":7,"start":{"position":[0,0,0]}})", "level entry 2, level: is numbered 7"},
      {R"({"level":2,"start":{"position":[0,0]}})", "level entry 2, start: a position must be three numbers"},
      {R"({"level":2,"start":{"position":[0,0,0]},"targets":[{"targetName":"A","targetCount":-1}]})",
       "level entry 2, targets[0]: a negative"},
      {R"({"level":2})", "level entry 2, start:"},
      {R"("two")", "level entry 2, level:"},
  };
  for (const auto& [bad, why] : cases) {
    SCOPED_TRACE(bad);
    std::vector<content::LevelSpec> levels;
    std::string error;
    // The result is false although two of the three levels load, so false alone does not mean that
    // the list is unusable; the usable flag tells for each level.
    EXPECT_FALSE(content::parseLevels("{\"levels\":[" + good1 + "," + bad + "," + good3 + "]}", levels, error));
    EXPECT_NE(error.find(why), std::string::npos) << error;
    // The dropped level keeps its slot. Without it level 3 would move to index 1, and lookups by
    // level - 1 would give the wrong level.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_TRUE(levels[0].usable);
    EXPECT_FALSE(levels[1].usable);
    // The number comes from the place in the list, not from the entry: the first case calls itself
    // 7 and the last is only a string, yet both slots hold 2.
    EXPECT_EQ(levels[1].level, 2);
    // Nothing half read is left behind, even in the third case, whose entry does list a target.
    EXPECT_TRUE(levels[1].targets.empty());
    EXPECT_TRUE(levels[2].usable);
    EXPECT_EQ(levels[2].targets.at(0).targetName, "C");
  }
}

TEST(LevelTable, AFolderInPlaceOfTheFileIsAnErrorNotACrash) {
  auto dir = testing_support::makeTempDir("levels");
  // The names exist but are folders, which a plain check for existence would let through.
  std::filesystem::create_directories(dir / "levels.json");
  std::filesystem::create_directories(dir / "modes.json");
  std::string error;
  auto data = content::loadGameplayData(dir, error);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_TRUE(data.levels.empty());
  std::filesystem::remove_all(dir);
}

class GameplaySceneContent : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    content::registerAll(w());
  }
  // Loads the scene afresh on each call, so one test can go through several levels or modes in the
  // same world. A failed ASSERT here leaves only this helper, not the test that called it.
  void start(const char* mode, int level = 0) {
    // The options go in before the load because the scene is built from them. An empty string
    // means they were accepted.
    ASSERT_EQ(content::applyLaunchOptions(w(), {mode, level, -1}), "");
    ASSERT_TRUE(w().loadSceneNow(content::kGameplayScene));
    frames(2);
  }
  nlohmann::json state() { return engine::StateReport::collect(w()); }
};

TEST_F(GameplaySceneContent, EveryCampaignLevelIsHeldAtItsBriefing) {
  std::string error;
  const auto data = content::loadGameplayData(kData, error);
  for (int level : {1, 3, 7, 18, 30}) {
    SCOPED_TRACE(level);
    start("campaign", level);
    auto s = state();
    EXPECT_EQ(s["timeScale"], 0.0);
    EXPECT_EQ(s["gamePlay"]["IsPause"], true);
    EXPECT_EQ(s["hud"]["texts"]["txt"], data.levels[static_cast<std::size_t>(level - 1)].story);
    // targetCount in the report is the number of bodies, while the targets list has one entry per
    // kind: counts of 2 and 1 would give a total of 3 but a list of 2.
    int total = 0;
    for (const auto& t : data.levels[static_cast<std::size_t>(level - 1)].targets) total += t.targetCount;
    EXPECT_EQ(s["gamePlay"]["targetCount"], total);
    EXPECT_EQ(s["gamePlay"]["targets"].size(), data.levels[static_cast<std::size_t>(level - 1)].targets.size());
  }
}

TEST_F(GameplaySceneContent, ConfirmingTheBriefingArmsThePlayerPerMode) {
  const std::pair<const char*, int> cases[] = {{"campaign", 15}, {"hunter", 100}, {"survival", 100}};
  for (const auto& [mode, rounds] : cases) {
    SCOPED_TRACE(mode);
    start(mode, 0);
    // tap answers with an empty string when it worked and with a message otherwise; the last check
    // of the loop relies on this to show that a second tap finds no button.
    ASSERT_EQ(content::scriptHooks().tap(w(), "ok"), "");
    frames(2);
    auto s = state();
    EXPECT_EQ(s["timeScale"], 1.0);
    EXPECT_EQ(s["gamePlay"]["IsPause"], false);
    EXPECT_EQ(s["gamePlay"]["rounds"], rounds);
    EXPECT_EQ(s["gamePlay"]["showCrosshair"], true);
    EXPECT_NE(content::scriptHooks().tap(w(), "ok"), "") << "the briefing is gone";
  }
}

TEST_F(GameplaySceneContent, PauseButtonAndResumeThroughTheUi) {
  start("campaign", 2);
  // The briefing also holds time at 0, so it has to be confirmed first; otherwise the zero read
  // after the pause tap would prove nothing.
  ASSERT_EQ(content::scriptHooks().tap(w(), "ok"), "");
  frames(1);
  ASSERT_EQ(content::scriptHooks().tap(w(), "PauseButtonClick"), "");
  frames(1);
  auto s = state();
  EXPECT_EQ(s["timeScale"], 0.0);
  auto visible = s["hud"]["visible"];
  EXPECT_NE(std::find(visible.begin(), visible.end(), "PauseDialouge"), visible.end());
  ASSERT_EQ(content::scriptHooks().tap(w(), "Resume"), "");
  frames(1);
  // Collected again because s is a snapshot from before Resume was tapped.
  EXPECT_EQ(state()["timeScale"], 1.0);
}

}  // namespace
