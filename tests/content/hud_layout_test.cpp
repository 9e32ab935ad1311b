// The gameplay HUD and the results screen on the screen shapes of phones and monitors: every text
// shown lies on the screen and inside the panel behind it, and the controls that share a corner
// do not cover each other. Also the help panel's pause and the sounds of one winning shot.

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/gameplay_scene.h"
#include "content/hud_parts.h"
#include "engine/audio/audio_system.h"
#include "engine/input/touch_controls.h"
#include "engine/state_report.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_play.h"
#include "game/frontend/game_over.h"
#include "game/player/fps_input_controller.h"
#include "support/world_fixture.h"

namespace {

using engine::Rect;

struct Screen {
  const char* name;
  float width, height;
};
constexpr Screen kScreens[] = {{"4:3", 1024, 768}, {"16:9", 1280, 720}, {"19.5:9", 2340, 1080}, {"20:9", 2400, 1080}};

bool inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class HudLayout : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    content::registerAll(w());
  }

  void startLevel(int level = 1) {
    ASSERT_EQ(content::applyLaunchOptions(w(), {"campaign", level, -1}), "");
    ASSERT_TRUE(w().loadSceneNow(content::kGameplayScene));
    frames(2);
    ASSERT_EQ(content::scriptHooks().tap(w(), "ok"), "");
    frames(2);
  }

  // Every visible text on the screen, and inside the nearest element behind it that draws a panel
  // (an image on the text's object or an ancestor).
  void expectTextsInPlace(const Screen& s) {
    SCOPED_TRACE(s.name);
    w().gui().screenSize = {s.width, s.height};
    const Rect screen{0, 0, s.width, s.height};
    const auto elements = engine::UiSystem::of(w()).visibleElements();
    int texts = 0;
    for (const auto& e : elements) {
      if (!e.text || e.text->text().empty()) continue;
      ++texts;
      EXPECT_TRUE(inside(e.rect, screen)) << e.object->name() << " leaves the screen";
      for (auto o = e.object->parent(); o; o = o->parent()) {
        auto panel = o->getComponent<engine::Image>();
        if (!panel || !panel->isActiveAndEnabled()) continue;
        const Rect back = engine::screenRectOf(*o, {s.width, s.height});
        EXPECT_TRUE(inside(e.rect, back)) << e.object->name() << " sticks out of " << o->name();
        break;
      }
    }
    EXPECT_GT(texts, 0);
  }

  Rect rectOf(const char* path) {
    engine::Ref<engine::GameObject> o;
    for (const auto& obj : w().objects())
      if (!obj->destroyed() && !obj->isTemplate() && obj->name() == path) o = engine::Ref<engine::GameObject>(obj);
    EXPECT_TRUE(o) << path;
    return o ? engine::screenRectOf(*o, w().gui().screenSize) : Rect{};
  }

  Rect touchRect(const char* name) {
    auto& touch = engine::TouchControls::of(w());
    for (const auto& b : touch.buttons())
      if (b.name == name) return touch.pixelRect(b.area);
    ADD_FAILURE() << "no touch button " << name;
    return {};
  }
};

TEST_F(HudLayout, PlayHelpAndPauseHoldOnEveryScreenShape) {
  startLevel(1);
  for (const Screen& s : kScreens) {
    expectTextsInPlace(s);
    SCOPED_TRACE(s.name);
    // The rounds left stay clear of the help and pause buttons; the slider of Reload; the cards of
    // the aim-offset keys along the top.
    EXPECT_FALSE(overlap(rectOf("AmmoPanel"), rectOf("helpshow")));
    EXPECT_FALSE(overlap(rectOf("AmmoPanel"), rectOf("PauseButtonClick")));
    EXPECT_TRUE(inside(rectOf("AmmoPanel"), {0, 0, s.width, s.height}));
    EXPECT_FALSE(overlap(rectOf("ZoomSlider"), touchRect("R")));
    EXPECT_FALSE(overlap(rectOf("TargetSlot1"), touchRect("Z")));
    // The scope ring is round: as wide as it is tall.
    const Rect ring = rectOf("ScopeRing");
    EXPECT_NEAR(ring.width, ring.height, 1.0f);
    EXPECT_NEAR(ring.height, s.height, 1.0f);
  }
  ASSERT_EQ(content::scriptHooks().tap(w(), "helpshow"), "");
  frames(1);
  for (const Screen& s : kScreens) expectTextsInPlace(s);
  ASSERT_EQ(content::scriptHooks().tap(w(), "helpOff"), "");
  ASSERT_EQ(content::scriptHooks().tap(w(), "PauseButtonClick"), "");
  frames(1);
  for (const Screen& s : kScreens) expectTextsInPlace(s);
}

TEST_F(HudLayout, HunterAndSurvivalHoldOnEveryScreenShape) {
  for (const char* mode : {"hunter", "survival"}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(content::applyLaunchOptions(w(), {mode, 0, -1}), "");
    ASSERT_TRUE(w().loadSceneNow(content::kGameplayScene));
    frames(2);
    content::scriptHooks().tap(w(), "ok");  // the briefing, where the mode has one
    seconds(1.0);
    for (const Screen& s : kScreens) {
      expectTextsInPlace(s);
      SCOPED_TRACE(s.name);
      EXPECT_FALSE(overlap(rectOf("ZoomSlider"), rectOf("killCountPanel")));
      EXPECT_FALSE(overlap(rectOf("killCountPanel"), touchRect("Z")));
      if (std::string(mode) == "hunter") EXPECT_FALSE(overlap(rectOf("ZoomSlider"), rectOf("killCountBack")));
      EXPECT_FALSE(overlap(rectOf("AmmoPanel"), rectOf("helpshow")));
    }
  }
}

TEST_F(HudLayout, ResultsScreenKeepsItsValuesInsideThePanel) {
  GameOver::leveldone = true;
  GameOver::Score = 350;
  GameOver::BestDistance = 45.45169f;
  ASSERT_TRUE(w().loadSceneNow("GameOver"));
  frames(2);
  EXPECT_EQ(engine::StateReport::collect(w())["hud"]["texts"]["DistanceText"], "45.5 m");
  for (const Screen& s : kScreens) {
    expectTextsInPlace(s);
    SCOPED_TRACE(s.name);
    // The shared score and balance stand inside the panel that is up, not over the background.
    const Rect panel = rectOf("LevelcompleteDialouge");
    EXPECT_TRUE(inside(rectOf("LevelscoreText"), panel));
    EXPECT_TRUE(inside(rectOf("TotalBalance"), panel));
  }
}

// The help panel holds the game while it is read; "Got it" lets it go on where it was, without
// starting the level again (which would refill the rounds).
TEST_F(HudLayout, HelpPausesAndGotItDoesNotStartTheLevelAgain) {
  startLevel(1);
  auto game = GamePlay::instance;
  ASSERT_TRUE(game);
  auto input = game->PlayerInput();
  input->GiveBullets(9);
  ASSERT_EQ(content::scriptHooks().tap(w(), "helpshow"), "");
  frames(1);
  EXPECT_EQ(w().time().timeScale, 0.0f);
  EXPECT_TRUE(game->IsPause);
  const auto help = engine::StateReport::collect(w())["hud"]["texts"]["HelpText"].get<std::string>();
  EXPECT_NE(help.find("Fire"), std::string::npos) << help;
  ASSERT_EQ(content::scriptHooks().tap(w(), "helpOff"), "");
  frames(1);
  EXPECT_EQ(w().time().timeScale, 1.0f);
  EXPECT_FALSE(game->IsPause);
  EXPECT_EQ(input->mygun->AmmoIn, 9) << "the level was not started a second time";
}

TEST(ControlsHelp, DescribesTheDevicesInUse) {
  const std::string desk = content::ControlsHelpText::describe(true);
  const std::string touch = content::ControlsHelpText::describe(false);
  EXPECT_NE(desk.find("Mouse"), std::string::npos);
  EXPECT_EQ(desk.find("Drag"), std::string::npos) << "no pad on the desktop";
  EXPECT_NE(touch.find("Drag"), std::string::npos);
  EXPECT_EQ(touch.find("Mouse"), std::string::npos);
}

// One winning head shot on level 1 sounds the shot, the impact, the kill, the bolt, a button's
// click and the results' jingle; a reload and the alarm have their own sounds.
TEST_F(HudLayout, AWinningShotIsHeardFromTriggerToResults) {
  startLevel(1);
  auto& audio = engine::AudioSystem::of(w());
  EXPECT_GE(audio.count("ui_click"), 1) << "the briefing's OK";
  seconds(0.6);  // the rifle's fire rate from the start of the clock
  ASSERT_EQ(content::scriptHooks().aim(w(), "Smuggler/Head"), "");
  w().input().pulseButton("Fire1");
  frames(2);
  EXPECT_EQ(audio.count("rifle_shot"), 1);
  seconds(10.0);
  EXPECT_GE(audio.count("bullet_hit") + audio.count("flesh_thud"), 1);
  EXPECT_EQ(audio.count("kill_confirm"), 1);
  seconds(4.0);
  ASSERT_EQ(w().activeScene(), "GameOver");
  frames(2);
  EXPECT_EQ(audio.count("results_jingle"), 1);
  // Worked once the rifle is back in view after the kill camera.
  EXPECT_GE(audio.count("bolt_close"), 1) << "the bolt between shots of the allowance";

  audio.clear();
  startLevel(1);
  w().input().pulseButton("R");
  frames(3);
  EXPECT_EQ(audio.count("reload_start"), 1);
  GamePlay::instance->SetEnemyAlarm("");
  EXPECT_EQ(audio.count("alarm"), 1);
}

}  // namespace
