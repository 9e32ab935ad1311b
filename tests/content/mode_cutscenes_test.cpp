// The mode cutscenes played through in the real gameplay scene: in Hunter a raptor's scripted leap
// strikes the poacher (his fallen body takes his place and the raptor is gone 4 s later), then a
// level-cutscene manager names the three quarry kinds under its own camera and hands back; in
// Survival eyes show in the dark one pair after another. Both end on their own with the game back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "content/gameplay_scene.h"
#include "engine/ui/ui_system.h"
#include "game/characters/shark_jumpe.h"
#include "game/core/game_play.h"
#include "game/player/fps_input_controller.h"
#include "support/world_fixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

class ModeCutscenes : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    content::registerAll(w());
  }
  void start(const char* mode) {
    mode_ = mode;
    prefs().setInt("Cutscene", 1);  // as the main menu leaves it when a mode is chosen
    ASSERT_EQ(content::applyLaunchOptions(w(), {mode, 0, -1}), "");
    ASSERT_TRUE(w().loadSceneNow(content::kGameplayScene));
    frames(1);
  }
  // The cutscene of the mode being played, shown or not, or anything under it, by name.
  Ref<GameObject> named(const std::string& name) {
    auto gp = GamePlay::instance;
    if (!gp) return {};
    const auto& r = mode_ == "hunter" ? gp->hunterMode.cutsceneManager : gp->survivalMode.cutsceneManager;
    if (!r) return {};
    return r->name() == name ? r : r->findDescendant(name);
  }
  bool crosshair() {
    auto input = GamePlay::instance->PlayerInput();
    return input && input->showCrosshair;
  }
  bool shown(const std::string& name) {
    auto o = named(name);
    return o && o->activeInHierarchy();
  }
  // Steps 1/30 s frames until `done` holds or `seconds` pass; false on time-out.
  template <class F>
  bool until(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
      if (done()) return true;
      frames(1, 1.0f / 30.0f);
    }
    return done();
  }

  std::string mode_;
};

TEST_F(ModeCutscenes, HunterLeapStrikesThePoacherThenTheQuarryIsNamedAndTheGameComesBack) {
  start("hunter");
  auto gp = GamePlay::instance;
  ASSERT_TRUE(gp);
  ASSERT_TRUE(until([&] { return shown("Shot2"); }, 4.0)) << "the leap is the second shot";
  ASSERT_TRUE(shown("Hunter"));
  EXPECT_FALSE(shown("HunterBody"));
  auto leaper = w().findObjectOfType<SharkJumpe>();
  ASSERT_TRUE(leaper);
  const double leapShown = w().time().time;
  ASSERT_TRUE(until([&] { return !named("Hunter"); }, 4.0)) << "the raptor reaches the poacher";
  const double struck = w().time().time;
  EXPECT_GT(struck - leapShown, 2.0) << "after its straight run";
  EXPECT_TRUE(leaper->allowJump) << "in the leap";
  EXPECT_TRUE(shown("HunterBody")) << "his fallen body in his place, at once";

  // The quarry shot: three messages in turn under the manager's own camera.
  ASSERT_TRUE(until([&] { return shown("Shot3"); }, 4.0));
  EXPECT_FALSE(w().findObjectOfType<SharkJumpe>()) << "the shot that held the raptor is over";
  std::vector<std::string> lines;
  ASSERT_TRUE(until(
      [&] {
        if (auto panel = named("QuarryMessage"); panel && panel->activeInHierarchy()) {
          auto text = engine::textInside(*panel);
          const std::string line = text ? text->text() : std::string();
          if (!line.empty() && (lines.empty() || lines.back() != line)) lines.push_back(line);
        }
        return !shown("HunterCutscene");
      },
      8.0))
      << "the cutscene ends on its own";
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("raptor"), std::string::npos);
  EXPECT_NE(lines[1].find("stego"), std::string::npos);
  EXPECT_NE(lines[2].find("rex"), std::string::npos);
  EXPECT_TRUE(crosshair()) << "the game is back";
  EXPECT_FALSE(w().prefs().hasKey("Cutscene"));
}

TEST_F(ModeCutscenes, SurvivalShowsEyesInTheDarkOnePairAfterAnother) {
  start("survival");
  std::vector<std::string> order;
  ASSERT_TRUE(until(
      [&] {
        for (const char* n : {"Eyes1", "Eyes2", "Eyes3"})
          if (shown(n) && (order.empty() || order.back() != n)) order.push_back(n);
        int at = 0;
        for (const char* n : {"Eyes1", "Eyes2", "Eyes3"}) at += shown(n);
        EXPECT_LE(at, 1) << "one pair at a time";
        return !shown("Shot1");
      },
      4.0));
  EXPECT_EQ(order, (std::vector<std::string>{"Eyes1", "Eyes2", "Eyes3"}));
  ASSERT_TRUE(until([&] { return !shown("SurvivalCutscene"); }, 8.0));
  EXPECT_TRUE(crosshair());
}

}  // namespace
