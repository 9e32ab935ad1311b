// Cutscenes: the mode cutscenes play their shots in game time and hand back to the controller;
// the level sequence keeps or replaces its message line and stops cleanly; the simple sequence
// shows its objects in turn.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/core/gameplay_test_scene.h"
#include "game/cutscenes/cutscene_manager.h"
#include "game/cutscenes/hunter_cutscene.h"
#include "game/cutscenes/simple_cutscene_manager.h"
#include "game/cutscenes/survival_cutscene.h"
#include "game/player/fps_input_controller.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

// Drives three kinds of cutscene through simulated time and checks what is on view after each
// stretch. The mode cutscenes are built by play() under the controller's own holder object, then
// started and skipped through the controller; the level and simple sequences are built by hand in
// a plain world. Where a shot change is expected, the waits add up to slightly more than the
// shots' lengths, such as 1.05 s for a shot of one second, so that the frame making the change is
// included.
class Cutscenes : public GameplayTest {
 protected:
  // The mode's cutscene with `shots` shots of `secondsEach`, each shot holding two actors and a
  // camera pose under a moving parent; started as the controller starts it.
  template <class C>
  Ref<C> play(ModeSelection::ModeType mode, int shots, float secondsEach, int currentScene = 1) {
    enter(mode);
    // handedBack() expects this key to be gone, so it has to exist before the start for that check
    // to mean anything.
    prefs().setInt("Cutscene", 1);
    auto holder = mode == ModeSelection::Survival ? gp().survivalMode.cutsceneManager : gp().hunterMode.cutsceneManager;
    auto c = holder->addComponent<C>();
    c->currentScene = currentScene;
    c->cutsceneCam = w().createObject("Cam", holder);
    // Camera and shots start hidden, so one that is found active later was switched on by the
    // sequence.
    c->cutsceneCam->setActive(false);
    for (int i = 0; i < shots; ++i) {
      auto shot = w().createObject("Shot" + std::to_string(i + 1), holder);
      for (int a = 0; a < 2; ++a) w().createObject("Actor" + std::to_string(a + 1), shot)->setLocalPosition({0, 0, 50});
      shot->setActive(false);
      auto rig = w().createObject("Rig" + std::to_string(i + 1), holder);
      // The pose hangs under a rig of its own, which lets a test move the parent and see whether
      // the camera goes along. Its x is the shot's index, so the poses can be told apart: the
      // second shot's is (1, 10, 0).
      auto pose = w().createObject("Pose", rig);
      pose->setLocalPosition({static_cast<float>(i), 10, 0});
      // The false is the shot's act flag; the tests expect it to be true once that shot has begun.
      c->scenes.push_back({shot, secondsEach, false, pose});
    }
    w().time().timeScale = 0.0f;  // held at the briefing until the cutscene starts time again
    gp().StartCutscene();
    return c;
  }
  bool shotShown(const ModeCutscene& c, std::size_t i) { return c.scenes[i].scene->activeSelf(); }
  // Four signs have to agree: the player object is active, the Cutscene key is deleted, the
  // crosshair is on and the skip button is hidden. A partial return to the game therefore counts
  // as none.
  bool handedBack() {
    return gp().player->activeSelf() && !prefs().hasKey("Cutscene") && gp().PlayerInput()->showCrosshair &&
           !gp().uiContainer.skipBtn->activeSelf();
  }
};

TEST_F(Cutscenes, StartingAtTheSecondShotSkipsTheFirstAndEndsOnItsOwn) {
  // currentScene counts from 1, so 2 begins with scenes[1] and leaves two of the three shots to
  // play.
  auto c = play<HunterCutscene>(ModeSelection::Hunter, 3, 1.0f, 2);
  EXPECT_EQ(w().time().timeScale, 1.0f);
  EXPECT_TRUE(c->playing());
  EXPECT_TRUE(c->cutsceneCam->activeSelf());
  EXPECT_FALSE(gp().player->activeSelf());
  EXPECT_TRUE(shotShown(*c, 1));
  EXPECT_TRUE(c->scenes[1].act);
  // The camera rides on the pose's parent with the pose's local placement.
  EXPECT_TRUE(c->cutsceneCam->parent() == c->scenes[1].camPosition->parent());
  EXPECT_EQ(c->cutsceneCam->localPosition(), (Vec3{1, 10, 0}));
  c->scenes[1].camPosition->parent()->setPosition({100, 0, 0});
  // The rig's 100 plus the pose's local 1 puts the camera at x = 101, with no time simulated
  // between the move and the check.
  EXPECT_EQ(c->cutsceneCam->position(), (Vec3{101, 10, 0}));

  seconds(1.05);
  EXPECT_FALSE(shotShown(*c, 1));
  EXPECT_TRUE(shotShown(*c, 2));
  EXPECT_FALSE(handedBack());
  seconds(1.05);
  EXPECT_FALSE(shotShown(*c, 0)) << "the first shot never shows";
  EXPECT_FALSE(shotShown(*c, 2));
  EXPECT_TRUE(handedBack());
  EXPECT_FALSE(gp().hunterMode.cutsceneManager->activeSelf());
}

TEST_F(Cutscenes, WithoutShotsTheCutsceneHandsBackAtOnce) {
  // play() simulates no time after StartCutscene(), so with an empty list the hand-back has to
  // happen inside that call.
  auto c = play<SurvivalCutscene>(ModeSelection::Survival, 0, 1.0f);
  EXPECT_FALSE(c->cutsceneCam->activeSelf());
  EXPECT_TRUE(handedBack());
}

TEST_F(Cutscenes, SkipEndsTheSequenceWhereItIsAndGivesTheGameBack) {
  auto c = play<HunterCutscene>(ModeSelection::Hunter, 3, 1.0f);
  // With shots of one second, 1.5 s is the middle of the second shot.
  seconds(1.5);
  gp().SkipCutscene();
  EXPECT_TRUE(handedBack());
  EXPECT_FALSE(c->playing());
  // The camera hangs under a rig and the rig under the cutscene holder, so a hidden holder hides
  // the camera whatever its own flag says. That is why the hierarchy is asked here.
  EXPECT_FALSE(c->cutsceneCam->activeInHierarchy());
  // Long enough for the remaining shots to have played out, had the sequence still been running.
  seconds(3.0);
  EXPECT_TRUE(c->scenes[1].act) << "the sequence stopped where it was";
  EXPECT_FALSE(gp().hunterMode.cutsceneManager->activeSelf());
}

TEST_F(Cutscenes, PauseHoldsTheShotOnView) {
  auto c = play<HunterCutscene>(ModeSelection::Hunter, 2, 1.0f);
  w().time().timeScale = 0.0f;
  // The three seconds spent at time scale 0 add nothing to the shot, so it still needs its own
  // second after time resumes.
  seconds(3.0);
  EXPECT_TRUE(shotShown(*c, 0));
  w().time().timeScale = 1.0f;
  seconds(1.05);
  EXPECT_TRUE(shotShown(*c, 1));
}

TEST_F(Cutscenes, SurvivalBacksTheTwoActorsOfItsSecondShotAwayAtEightUnitsASecond) {
  auto c = play<SurvivalCutscene>(ModeSelection::Survival, 3, 1.0f);
  const auto& first = c->scenes[0].scene;
  seconds(0.5);
  EXPECT_EQ(first->child(0)->localPosition(), (Vec3{0, 0, 50})) << "nothing moves in the first shot";
  // 0.5 + 0.55 passes the first shot's end by 0.05 s, so the second shot has just begun when z0 is
  // read.
  seconds(0.55);
  ASSERT_TRUE(c->scenes[1].act);
  const auto actor = c->scenes[1].scene->child(1);
  const float z0 = actor->position().z;
  seconds(0.5);
  // Eight units a second for 0.5 s is 4 units towards smaller z. The tolerance of 0.2 allows for
  // movement that advances in frame steps.
  EXPECT_NEAR(actor->position().z, z0 - 4.0f, 0.2f);
  EXPECT_NEAR(actor->position().x, 0.0f, 1e-4f);
}

// Gives the manager one level entry of three shots, one second each. The camera poses stand at z =
// 0, -10 and -20, so the camera's z tells which shot is on. The middle shot has no text of its
// own, which lets a test see what happens to the line already shown.
class LevelCutscene : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    auto o = w().createObject("CutsceneManager");
    manager = o->addComponent<CutsceneManager>();
    manager->cutsceneCamera = w().createObject("Camera");
    // Disabled at first, so that finding it enabled after the last shot shows that the end of the
    // sequence was reached.
    manager->cutsceneCamera->addComponent<engine::Animator>()->setEnabled(false);
    manager->messagePanel = w().createObject("Panel");
    text = w().createObject("Line", manager->messagePanel)->addComponent<engine::Text>();
    CutsceneManager::CutsceneLevel level;
    const char* lines[] = {"The convoy comes at dawn.", "", "Take the driver first."};
    for (int i = 0; i < 3; ++i) {
      auto pose = w().createObject("Pose", {});
      pose->setPosition({0, 5, static_cast<float>(-10 * i)});
      auto actor = w().createObject("Actor", {});
      actor->setPosition({0, 5, 100});
      level.cutscenes.push_back({actor, pose, lines[i], 1.0f});
    }
    manager->cutsceneLevel.push_back(level);
  }
  std::string line() { return text->text(); }
  Ref<CutsceneManager> manager;
  Ref<engine::Text> text;
};

TEST_F(LevelCutscene, AnEmptyMessageKeepsTheLineAndTheEndHidesPanelAndCamera) {
  // Levels count from 1, so this plays the only entry, cutsceneLevel[0].
  manager->Execute(1);
  EXPECT_EQ(line(), "The convoy comes at dawn.");
  // The camera at (0, 5, 0) and the actor at (0, 5, 100) differ in z alone, so the viewing
  // direction is straight along +z.
  EXPECT_NEAR(manager->cutsceneCamera->forward().z, 1.0f, 1e-4f) << "looks at the actor";
  seconds(1.05);
  EXPECT_EQ(line(), "The convoy comes at dawn.") << "the empty text keeps the previous line";
  EXPECT_EQ(manager->cutsceneCamera->position().z, -10.0f);
  seconds(1.0);
  EXPECT_EQ(line(), "Take the driver first.");
  seconds(1.1);
  EXPECT_FALSE(manager->messagePanel->activeSelf());
  EXPECT_FALSE(manager->cutsceneCamera->activeSelf());
  EXPECT_TRUE(manager->cutsceneCamera->getComponent<engine::Animator>()->enabled());
}

TEST_F(LevelCutscene, StoppedHalfwayNothingOfTheSequenceRunsAfterwards) {
  manager->Execute(1);
  seconds(0.5);
  manager->StopCutscene();
  EXPECT_FALSE(manager->messagePanel->activeSelf());
  EXPECT_FALSE(manager->cutsceneCamera->activeSelf());
  // Shown again by hand as a probe: a sequence still running would change the line at its third
  // shot and hide the panel at its end, both within the next three seconds.
  manager->messagePanel->setActive(true);
  seconds(3.0);
  EXPECT_EQ(line(), "The convoy comes at dawn.");
  EXPECT_TRUE(manager->messagePanel->activeSelf()) << "the stopped sequence does not hide it again";
  EXPECT_TRUE(manager->sceneStopped);
}

TEST_F(LevelCutscene, PauseHoldsTheShotAndALevelWithoutAnEntryPlaysNothing) {
  manager->Execute(1);
  w().time().timeScale = 0.0f;
  seconds(3.0);
  // z = 0 is the first shot's pose; the second would have moved the camera to -10.
  EXPECT_EQ(manager->cutsceneCamera->position().z, 0.0f);
  w().time().timeScale = 1.0f;
  manager->StopCutscene();
  manager->messagePanel->setActive(true);
  // The table holds a single entry, so level 2 has none. The panel was shown just before to prove
  // that the call leaves it alone.
  manager->Execute(2);
  EXPECT_FALSE(manager->playing());
  EXPECT_TRUE(manager->messagePanel->activeSelf());
}

TEST_F(LevelCutscene, SimpleSequenceShowsEachObjectForItsTime) {
  auto o = w().createObject("Simple");
  // Held inactive until the list is filled. Activating the object starts the sequence, and one
  // frame later the first entry is on view.
  o->setActive(false);
  auto simple = o->addComponent<SimpleCutsceneManager>();
  std::vector<Ref<GameObject>> shown;
  for (int i = 0; i < 2; ++i) {
    auto s = w().createObject("Show" + std::to_string(i));
    s->setActive(false);
    shown.push_back(s);
    simple->scenes.push_back({s, 1.0f});
  }
  o->setActive(true);
  frames(1);
  EXPECT_TRUE(shown[0]->activeSelf());
  EXPECT_FALSE(shown[1]->activeSelf());
  seconds(1.05);
  EXPECT_FALSE(shown[0]->activeSelf());
  EXPECT_TRUE(shown[1]->activeSelf());
  seconds(1.05);
  EXPECT_FALSE(shown[1]->activeSelf());
}

}  // namespace
