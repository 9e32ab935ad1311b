// A level whose entry in levels.json is damaged cannot be played: the level screen shows it locked
// and says why, Play refuses it, and the command line refuses it with status 2.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "content/content.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/level_selection.h"
#include "game/progression/singlton_class.h"
#include "support/damaged_assets.h"
#include "support/content_fixture.h"

namespace {

namespace fs = std::filesystem;

class DamagedLevels : public testing_support::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    assetsDir_ = testing_support::damagedAssets(dataDir_ / "copy", {2, 3});
    restartWorld();
    registerContent();
  }
  static std::string stateOf(const engine::Ref<engine::Button>& button) {
    for (const auto& c : button->go().children())
      if (c->name() == "State") return c->getComponent<engine::Text>()->text();
    return "(no state label)";
  }
};

TEST_F(DamagedLevels, TheLevelScreenShowsThemLockedWithAReasonAndPlayRefusesThem) {
  open("MainMenu");  // makes the live record
  SingltonClass::Instance->data->levelsUnlocked = 4;
  open("LevelSelection");
  auto screen = LevelSelection::instance;
  EXPECT_EQ(screen->CurrentLevel, 4) << "the highest unlocked level that can be played";
  const struct {
    int level;
    bool interactable;
    const char* state;
  } cases[] = {{1, true, ""}, {2, false, "damaged"}, {3, false, "damaged"}, {4, true, "NEXT"}, {5, false, "locked"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const auto& b = screen->levels[static_cast<std::size_t>(c.level - 1)];
    EXPECT_EQ(b->interactable, c.interactable);
    EXPECT_EQ(stateOf(b), c.state);
  }
  auto notice = w().find("unavailableText");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->getComponent<engine::Text>()->text(), "Levels 2 and 3 cannot be played: their data could not be loaded.");
  EXPECT_FALSE(engine::UiSystem::tapObjectNamed(w(), "Level2"));

  screen->PlayLevel(2);  // chosen anyway (say, by an old hand-over): Play still refuses it
  screen->PlayGame();
  frames(2);
  EXPECT_EQ(w().activeScene(), "LevelSelection");
  bool said = false;
  for (const auto& l : w().log().lines()) said = said || l.text.find("level 2 cannot be played") != std::string::npos;
  EXPECT_TRUE(said);

  // What the results screen asks before it offers the next level.
  EXPECT_TRUE(screen->Playable(1));
  EXPECT_FALSE(screen->Playable(3));
  EXPECT_TRUE(screen->Playable(31)) << "outside the table nothing is marked";
}

// The program itself, started beside the damaged copy (it reads the assets beside it).
TEST(DamagedLevelCommandLine, IsRefusedWithStatusTwoAndTheReason) {
  const fs::path dir = testing_support::makeTempDir("damaged-level-cli");
  testing_support::damagedAssets(dir, {5});
  std::error_code ec;
  fs::create_hard_link(SNIPER_APP_PATH, dir / "sniper", ec);
  if (ec) fs::copy_file(SNIPER_APP_PATH, dir / "sniper");
  auto run = [&](const std::string& args) {
    std::string out;
    const std::string cmd = (dir / "sniper").string() + " --headless --frames 1 --data-dir " + (dir / "data").string() +
                            " " + args + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while (pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = pipe ? ::pclose(pipe) : -1;
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, out);
  };
  auto [status, text] = run("--mode campaign --level 5");
  EXPECT_EQ(status, 2) << text;
  EXPECT_NE(text.find("sniper: level 5 cannot be played: its entry in the level file is damaged (start:"),
            std::string::npos)
      << text;
  EXPECT_LT(text.size(), 1000u);
  EXPECT_EQ(run("--mode campaign --level 4").first, 0) << "its neighbours still play";
  fs::remove_all(dir);
}

}  // namespace
