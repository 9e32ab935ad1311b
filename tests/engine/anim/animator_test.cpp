// Animators driven through the world's frames: triggers, conditions, exit times, play by name,
// events; and the clip player's play, cross-fade and end of clip.
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

using P = AnimatorParameterType;

// A rifle-like machine: Idle --Shoot--> ShootPose --exit--> BoltPose --exit--> Idle; Reload from
// anywhere; Idle <-> Walk by a float; a bool and an int guard two more states.
AnimatorControllerPtr rifleController() {
  // Here a transition with an empty source name can be taken from any state, and one with no
  // conditions waits for its exit time. States and clips have lengths in seconds, while exit
  // times, event times and play offsets are fractions of that length: Breathe at 0.5 of the 1 s
  // Idle comes after half a second.
  auto c = std::make_shared<AnimatorController>();
  c->addParameter("Shoot", P::Trigger)
      .addParameter("Reload", P::Trigger)
      .addParameter("movementX", P::Float)
      .addParameter("State", P::Int)
      .addParameter("Dead", P::Bool)
      .addState("Idle", 1.0f, true)
      .addState("ShootPose", 0.5f)
      .addState("BoltPose", 1.0f)
      .addState("ReloadPose", 2.0f)
      .addState("Walk", 1.0f, true)
      .addState("Engaged", 1.0f, true)
      .addState("Death", 1.0f)
      .addEvent("BoltPose", 0.35f, "EjectShell")
      .addEvent("Idle", 0.5f, "Breathe");
  c->defaultState = "Idle";
  using C = ConditionMode;
  // The two numbers after the exit flag are the exit time and the fade length in seconds. Only
  // Death sets a fade, so the other transitions finish within the frame that takes them.
  c->addTransition({"Idle", "ShootPose", {{"Shoot", C::If, 0}}})
      .addTransition({"ShootPose", "BoltPose", {}, true, 1.0f})
      .addTransition({"BoltPose", "Idle", {}, true, 1.0f})
      .addTransition({"", "ReloadPose", {{"Reload", C::If, 0}}})
      .addTransition({"ReloadPose", "Idle", {}, true, 1.0f})
      .addTransition({"Idle", "Walk", {{"movementX", C::Greater, 0.5f}}})
      .addTransition({"Walk", "Idle", {{"movementX", C::Less, 0.5f}}})
      .addTransition({"Idle", "Engaged", {{"State", C::Equals, 1}, {"Dead", C::IfNot, 0}}})
      .addTransition({"", "Death", {{"Dead", C::If, 0}}, false, 1.0f, 0.5f});
  return c;
}

// Holds one animator on the rifle machine. Every name it fires through animationEvent lands in
// events, so a test can count how often an event came.
class Animation : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    controller = rifleController();
    anim = w().createObject("Rifle")->addComponent<Animator>(controller);
    anim->animationEvent.add([this](const std::string& fn) { events.push_back(fn); });
    // One frame runs before each test body, so the animator is already in its default state when
    // the test sets parameters.
    frames(1);
  }
  // Steps are 0.05 s, which is 0.05 of a 1 s state. The 0.06 tolerances in these tests therefore
  // allow for about one step of lag.
  void step(float seconds, float dt = 0.05f) { w().advanceSeconds(seconds, dt); }
  AnimatorControllerPtr controller;
  Ref<Animator> anim;
  std::vector<std::string> events;
};

TEST_F(Animation, TriggerStartsTheShotAndExitTimesCarryItBackToIdle) {
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->setTrigger("Shoot");
  // A pending trigger reads as true through getBool until a transition uses it up.
  EXPECT_TRUE(anim->getBool("Shoot"));
  frames(1);
  EXPECT_EQ(anim->currentStateName(), "ShootPose");
  EXPECT_FALSE(anim->getBool("Shoot")) << "the transition consumed its trigger";

  // ShootPose is 0.5 s long, so this carries it to its exit time and into BoltPose without any
  // parameter.
  step(0.5f);
  EXPECT_EQ(anim->currentStateName(), "BoltPose");
  // Half of the 1 s BoltPose is past its event at 0.35, so the shell must have been ejected by
  // now, once.
  step(0.5f);
  EXPECT_TRUE(anim->currentStateInfo().isName("BoltPose"));
  EXPECT_NEAR(anim->currentStateInfo().normalizedTime, 0.5f, 0.06f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "EjectShell"), 1);
  // 0.5 s plus 0.6 s is more than the 1 s length, so the exit to Idle is taken.
  step(0.6f);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  EXPECT_EQ(std::count(events.begin(), events.end(), "EjectShell"), 1) << "a one-shot state's event fires once";
}

TEST_F(Animation, ResetTriggerCancelsAndUnknownParametersAreIgnored) {
  anim->setTrigger("Shoot");
  anim->resetTrigger("Shoot");
  anim->setTrigger("NoSuchTrigger");
  // Shoot exists but is a trigger. If a float write raised it, the next frame would leave Idle for
  // ShootPose.
  anim->setFloat("Shoot", 1.0f);  // wrong kind: ignored
  frames(2);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  EXPECT_FALSE(anim->hasParameter("NoSuchTrigger"));
  // Reading an unknown name gives zero and does not add the parameter.
  EXPECT_EQ(anim->getFloat("NoSuchTrigger"), 0.0f);
}

// The rows share one animator, so each one sets all three parameters and returns to Idle.
// Otherwise a row would inherit the state or values of the row before it.
TEST_F(Animation, ConditionsOnFloatsIntsAndBools) {
  struct Case {
    float movementX;
    int state;
    bool dead;
    const char* expected;
  };
  const Case cases[] = {
      {0.0f, 0, false, "Idle"},
      {0.5f, 0, false, "Idle"},  // Greater is strict
      {1.0f, 0, false, "Walk"},
      {0.0f, 1, false, "Engaged"},
      {0.0f, 2, false, "Idle"},
      {0.0f, 1, true, "Death"},  // any-state transition wins, and Engaged needs not-dead
  };
  for (const auto& c : cases) {
    // The explicit time 0 makes this a fresh start even when Idle is already playing. Conditions
    // are only looked at in the next frame, so setting the parameters after play is fine.
    anim->play("Idle", 0.0f);
    anim->setFloat("movementX", c.movementX);
    anim->setInteger("State", c.state);
    anim->setBool("Dead", c.dead);
    frames(1);
    // Only the Death row is still in transition here. Its fade takes 0.5 s and Idle stays current
    // until the end, so more frames are needed before the name changes.
    if (anim->isInTransition()) frames(40);
    EXPECT_EQ(anim->currentStateName(), c.expected) << c.movementX << " " << c.state << " " << c.dead;
  }
  // Walking back to idle when the float drops.
  anim->setBool("Dead", false);
  // Dead is cleared first because the any-state transition would otherwise take Walk to Death
  // instead of testing the way back to Idle.
  anim->play("Walk");
  // 0.2 is below the 0.5 that the Walk to Idle transition compares with.
  anim->setFloat("movementX", 0.2f);
  frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

// During a fade currentStateInfo still describes the source and nextStateInfo the destination.
// Code that checks the current name sees the new state only when the fade is over.
TEST_F(Animation, TimedTransitionKeepsTheSourceCurrentUntilDone) {
  anim->setBool("Dead", true);
  frames(1);
  EXPECT_TRUE(anim->isInTransition());
  EXPECT_EQ(anim->currentStateName(), "Idle");
  EXPECT_EQ(anim->nextStateInfo().name, "Death");
  // 0.3 s is within the 0.5 s fade; the second 0.3 s makes 0.6 s and ends it.
  step(0.3f);
  EXPECT_TRUE(anim->isInTransition());
  step(0.3f);
  EXPECT_FALSE(anim->isInTransition());
  EXPECT_EQ(anim->currentStateName(), "Death");
  // Death is 1 s long and has run for about 0.6 s. Had its clock started only when the fade ended,
  // it would stand near 0.1.
  EXPECT_GT(anim->normalizedTime(), 0.5f) << "the destination ran during the fade";
}

TEST_F(Animation, PlayByNameSetsTimeAndAnAlreadyPlayingStatePlaysOn) {
  // play takes effect at once, with no frame in between, and its second argument is a fraction:
  // 0.75 of ReloadPose is 1.5 s in.
  EXPECT_TRUE(anim->play("ReloadPose", 0.75f));
  EXPECT_EQ(anim->currentStateName(), "ReloadPose");
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.75f);
  step(0.2f);
  EXPECT_TRUE(anim->play("ReloadPose"));
  // 0.2 s of a 2 s state adds 0.1, so 0.75 becomes 0.85. A restart would have put it back to 0.
  EXPECT_NEAR(anim->normalizedTime(), 0.85f, 0.03f) << "no time given: not restarted";
  // An explicit time is obeyed even for the state already playing, which is how a caller restarts
  // it.
  EXPECT_TRUE(anim->play("ReloadPose", 0.0f));
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);
  // An unknown state name returns false and leaves the playing state as it was.
  EXPECT_FALSE(anim->play("Nope"));
  EXPECT_EQ(anim->currentStateName(), "ReloadPose");
}

TEST_F(Animation, LoopingStateFiresItsEventEachLoopAndSpeedScalesTime) {
  // Three seconds of the 1 s loop pass the event at 0.5, 1.5 and 2.5.
  step(3.0f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Breathe"), 3);
  EXPECT_NEAR(anim->normalizedTime(), 3.0f, 0.06f) << "normalised time counts loops";
  events.clear();
  anim->speed = 2.0f;
  // At double speed one second covers two loops, from about 3 to 5, and passes the event at 3.5
  // and 4.5.
  step(1.0f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Breathe"), 2);
}

TEST_F(Animation, PausedTimeFreezesUnlessUnscaled) {
  w().time().timeScale = 0.0f;
  // With a time scale of 0 the default update mode gets no time, however long the world is
  // advanced.
  step(1.0f);
  EXPECT_NEAR(anim->normalizedTime(), 0.0f, 0.02f);
  anim->updateMode = Animator::UpdateMode::UnscaledTime;
  // Still paused, the unscaled mode now follows real time: half a second is half of the 1 s Idle.
  step(0.5f);
  EXPECT_NEAR(anim->normalizedTime(), 0.5f, 0.06f);
}

// A copy takes over settings such as the controller and speed. State, parameters and listeners
// belong to one animator, so the copy begins in the default state with zeroed parameters.
TEST_F(Animation, CopyOfATemplateSharesTheControllerButNotState) {
  auto tmpl = w().createTemplate("Soldier");
  auto a = tmpl->addComponent<Animator>(controller);
  a->speed = 1.5f;
  // Each of these values differs from the default, so a copy that inherited one of them would fail
  // a check below.
  a->play("Walk", 0.4f);
  a->setFloat("movementX", 2.0f);
  int heard = 0;
  a->animationEvent.add([&](const std::string&) { ++heard; });
  auto copy = w().instantiate(tmpl)->getComponent<Animator>();
  EXPECT_EQ(copy->controller().get(), controller.get());
  EXPECT_EQ(copy->speed, 1.5f);
  EXPECT_EQ(copy->currentStateName(), "Idle");
  EXPECT_EQ(copy->getFloat("movementX"), 0.0f);
  EXPECT_TRUE(copy->animationEvent.empty());
  // The copy's Idle passes Breathe at 0.5 within this second. A listener carried over from the
  // template would raise heard to 1.
  step(1.0f);
  EXPECT_GT(copy->normalizedTime(), 0.0f) << "the copy is advanced by the system";
  EXPECT_EQ(a->normalizedTime(), 0.4f) << "templates are not";
  EXPECT_EQ(heard, 0);
}

// Clip player -----------------------------------------------------------------------------------

class Clips : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    player = w().createObject("Gun")->addComponent<ClipPlayer>();
    // One clip for each wrap mode, because the mode decides what happens at the end: Loop starts
    // over, Once stops and rewinds, ClampForever stays on as playing.
    player->addClip({"IdlePose", 1.0f, WrapMode::Loop});
    player->addClip({"BoltPose", 1.0f, WrapMode::Once, true});
    player->addClip({"ReloadPose", 2.0f, WrapMode::ClampForever});
    player->clipEnded.add([this](const std::string& n) { ended.push_back(n); });
    frames(1);
  }
  Ref<ClipPlayer> player;
  std::vector<std::string> ended;
};

TEST_F(Clips, CrossFadeMovesWeightAndStopsTheFadedClip) {
  player->play("IdlePose");
  w().advanceSeconds(0.5, 0.05f);
  // The fade begins at weight 0 for the new clip, with the old one still playing. Both run side by
  // side until the fade is done.
  player->crossFade("BoltPose", 0.5f);
  EXPECT_TRUE(player->isPlaying("IdlePose"));
  EXPECT_EQ(player->weight("BoltPose"), 0.0f);
  w().advanceSeconds(0.25, 0.05f);
  // 0.25 s is half of the 0.5 s fade. One 0.05 s step moves a weight by 0.1, hence the wider
  // tolerance of 0.11.
  EXPECT_NEAR(player->weight("BoltPose"), 0.5f, 0.11f);
  EXPECT_NEAR(player->weight("IdlePose"), 0.5f, 0.11f);
  EXPECT_NEAR(player->normalizedTime("BoltPose"), 0.25f, 0.06f);
  // 0.55 s in all is past the fade, so the old clip is stopped and not merely held at weight 0.
  w().advanceSeconds(0.3, 0.05f);
  EXPECT_FALSE(player->isPlaying("IdlePose"));
  EXPECT_EQ(player->weight("BoltPose"), 1.0f);
  EXPECT_GT(player->normalizedTime("BoltPose"), 0.5f);
}

TEST_F(Clips, OnceClipEndsAndRewindsPlayDoesNotRestart) {
  player->play("BoltPose");
  w().advanceSeconds(0.6, 0.05f);
  // Calling play on a running clip changes nothing. Were it a restart, the clip would stand at 0.5
  // after the next half second and still be playing.
  player->play("BoltPose");
  EXPECT_NEAR(player->normalizedTime("BoltPose"), 0.6f, 0.06f);
  // 0.6 s plus 0.5 s passes the 1 s length, so the clip ends, rewinds to 0 and reports its name
  // through clipEnded once.
  w().advanceSeconds(0.5, 0.05f);
  EXPECT_FALSE(player->isPlaying("BoltPose"));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->normalizedTime("BoltPose"), 0.0f);
  EXPECT_EQ(ended, (std::vector<std::string>{"BoltPose"}));

  player->play("ReloadPose");
  // 3 s of a 2 s clip: the clamped clip's time runs on past 1, so isPlaying alone never tells that
  // it has reached its end.
  w().advanceSeconds(3.0, 0.05f);
  EXPECT_TRUE(player->isPlaying("ReloadPose")) << "clamped clips hold their last frame";
  EXPECT_GT(player->normalizedTime("ReloadPose"), 1.0f);
  player->play("IdlePose");
  EXPECT_FALSE(player->isPlaying("ReloadPose")) << "play stops the others";
  // stop without a name stops whatever is playing.
  player->stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->play("Missing"));
}

}  // namespace
