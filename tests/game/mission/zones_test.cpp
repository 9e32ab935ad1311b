// Level zones: tag filters and once-only firing, objective zones, escape zones, failure zones and the
// ring counter, driven through the physics the way bodies reach them in a level.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/ui/image.h"
#include "game/core/gameplay_test_scene.h"
#include "game/frontend/game_over.h"
#include "game/mission/enemy_fled.h"
#include "game/mission/levelfailed.h"
#include "game/mission/trigger.h"
#include "game/mission/trigger_event.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

// Puts zones and tagged bodies into a running campaign level and lets the physics report who
// enters. zone() builds the volume and a test adds the behaviour to it; body() or plain() then
// places something inside, and step() runs the frames in which the zone reacts. Results are read
// from the zone's own counters, from the gameplay object, and from the GameOver flags and active
// scene once a level ends. Zones that fire once or fail the level remove themselves, so a
// reference to one turns false afterwards.
class Zones : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    // Two targets of one kill each, so targetCount starts at 2; their names matter to the action
    // zone test.
    levels = {{{{"Courier", 1, "s"}, {"Guard", 1, "s"}}, false, "story"}};
    enter(ModeSelection::Campaign, 1);
    gp().StartLevel();
    // The level is started without confirming the briefing, so time and the pause flag are
    // released by hand.
    w().time().timeScale = 1.0f;
    gp().IsPause = false;
  }

  Ref<GameObject> zone(const std::string& name, Vec3 at = {0, 1, 0}) {
    auto z = w().createObject(name);
    z->setPosition(at);
    zones::makeZoneVolume(*z, {4, 2, 4});
    return z;
  }

  // A body as levels build them: a tagged root with hit-zone parts tagged "Flesh" below it.
  Ref<GameObject> body(const std::string& tag, Vec3 at, int parts = 2) {
    auto root = w().createObject(tag + "Body");
    root->setTag(tag);
    root->setPosition(at);
    // The root has no collider, so it is the parts that enter a zone, each on its own and tagged
    // "Flesh". A zone has to look up to the root for the tag that counts, and must not count one
    // body several times.
    for (int i = 0; i < parts; ++i) {
      auto part = w().createObject("Part" + std::to_string(i), root);
      part->setTag("Flesh");
      // Heights are 0.5, 1.1 and 1.7 above the root for three parts.
      part->setLocalPosition({0, 0.5f + 0.6f * static_cast<float>(i), 0});
      part->addComponent<engine::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    }
    return root;
  }
  // Here the collider sits on the tagged object itself, so one object makes one entry.
  Ref<GameObject> plain(const std::string& tag, Vec3 at) {
    auto o = w().createObject(tag);
    o->setTag(tag);
    o->setPosition(at);
    o->addComponent<engine::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    return o;
  }
  void step() { frames(3); }
};

struct FilterCase {
  const char* label;
  // An empty list lets any tag fire the zone.
  std::vector<std::string> allow;
  const char* enteringTag;
  bool fires;
};

class ZoneFilters : public Zones, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ZoneFilters, FireOnlyForAllowedTagsAndOnlyOnce) {
  const FilterCase& c = GetParam();
  auto z = zone("Gate");
  auto ev = z->addComponent<TriggerEvent>();
  ev->allowTriggers = c.allow;
  int raised = 0;
  ev->events.add([&] { ++raised; });
  auto shown = w().createObject("Shown");
  shown->setActive(false);
  auto hidden = w().createObject("Hidden");
  auto missing = w().createObject("Missing");
  // The entry that gets destroyed comes first on purpose: if the zone stopped at it, "Shown" would
  // stay inactive.
  ev->enableObjects.push_back(missing);
  ev->enableObjects.push_back(shown);
  ev->disableObjects.push_back(hidden);
  w().destroy(missing);
  frames(1);

  body(c.enteringTag, {0, 0, 0}, 3);  // three parts enter in the same step
  step();
  EXPECT_EQ(raised, c.fires ? 1 : 0);
  EXPECT_EQ(shown->activeSelf(), c.fires) << "a missing entry does not stop the others";
  EXPECT_EQ(hidden->activeSelf(), !c.fires);
  EXPECT_EQ(static_cast<bool>(z), !c.fires) << "a zone that fired removes itself";
  // A zone that fired is gone, so the second entry is tried only where the first was refused.
  if (c.fires) return;
  body("Player", {0, 0, 0});
  step();
  // A refused entry does not use up the zone: in the "PlayerOnlyIgnoresEnemy" case the later
  // Player still fires it once.
  EXPECT_EQ(raised, c.allow == std::vector<std::string>{"Player"} ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(, ZoneFilters,
                         ::testing::Values(FilterCase{"PlayerOnlyIgnoresEnemy", {"Player"}, "Enemy", false},
                                           FilterCase{"PlayerOnlyFiresForPlayer", {"Player"}, "Player", true},
                                           FilterCase{"EmptyFiresForAnyTag", {}, "civilian", true},
                                           FilterCase{"TwoTagsSecondMatches", {"Enemy", "prisoner"}, "prisoner", true}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(Zones, ActionZoneNamedLikeATargetCountsAsItsKill) {
  auto z = zone("Courier");
  z->addComponent<TriggerEvent>()->triggerAction = TriggerAction::Action;
  // This zone stands 20 units away, so the body in the first zone cannot reach it.
  auto other = zone("Guard", {20, 1, 0});
  other->addComponent<TriggerEvent>()->triggerAction = TriggerAction::Action;
  body("Player", {0, 0, 0});
  step();
  EXPECT_EQ(gp().targetCount, 1);
  body("Player", {20, 0, 0});
  step();
  EXPECT_EQ(gp().targetCount, 0);
  // The win follows the last target with a delay of its own, which is over after 3.1 seconds.
  seconds(3.1);
  EXPECT_TRUE(GameOver::leveldone);
  EXPECT_EQ(w().activeScene(), "GameOver");
}

TEST_F(Zones, CutsceneZoneRaisesNothingButSwitchesObjects) {
  auto z = zone("Cut");
  auto ev = z->addComponent<TriggerEvent>();
  ev->triggerAction = TriggerAction::Cutscene;
  int raised = 0;
  ev->events.add([&] { ++raised; });
  auto shown = w().createObject("Shown");
  shown->setActive(false);
  ev->enableObjects.push_back(shown);
  body("Enemy", {0, 0, 0});
  step();
  // The cutscene action skips the events, yet the object lists are still worked through.
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(shown->activeSelf());
}

TEST_F(Zones, HoldToInteractCompletesAfterAHundredStepsAndResetsWhenLetGo) {
  auto z = zone("Door", {50, 1, 0});
  auto ev = z->addComponent<TriggerEvent>();
  ev->triggerAction = TriggerAction::Interact;
  // The count falls from 100 by one per stayTime, so a full hold takes 100 x 0.1 = 10 seconds.
  ev->stayTime = 0.1f;
  int raised = 0;
  ev->events.add([&] { ++raised; });
  auto bar = w().createObject("Bar");
  auto filler = w().createObject("Filler", bar);
  auto image = filler->addComponent<engine::Image>();
  filler->setActive(false);

  ev->InteractOff();  // before any Interact: only the count is reset
  EXPECT_EQ(ev->interactCount, 100);
  EXPECT_FALSE(ev->inProgress);
  EXPECT_FALSE(filler->activeSelf());

  ev->Interact(filler);
  EXPECT_TRUE(filler->activeSelf());
  seconds(2.0);
  // Two seconds take about 20 steps, leaving roughly 80; the limit of 90 leaves room for frame
  // timing.
  EXPECT_LT(ev->interactCount, 90);
  EXPECT_NEAR(image->fillAmount(), ev->interactCount / 100.0f, 1e-6f);
  ev->InteractOff();
  EXPECT_EQ(ev->interactCount, 100);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  EXPECT_FALSE(filler->activeSelf());
  // Letting go also drops the filler, so the next Interact has to pass it again.
  EXPECT_FALSE(ev->interactionFiller.assigned());

  ev->Interact(filler);
  // The count began again at 100, so the two seconds held earlier do not shorten this wait.
  seconds(10.5);  // 100 steps of 0.1 s
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(bar->activeSelf()) << "the filler's parent is hidden too";
  EXPECT_FALSE(z);
}

TEST_F(Zones, EscapeZoneWithTwoAllowedRemovesTheFirstAndFailsOnTheSecond) {
  auto z = zone("Escape");
  auto fled = z->addComponent<EnemyFled>();
  // failCount is counted down by each escape: the first enemy takes it from 2 to 1, and the second
  // uses it up and fails the level.
  fled->failCount = 2;
  fled->destroyOtherObject = true;
  plain("civilian", {0, 0, 0});
  step();
  EXPECT_EQ(fled->failCount, 2) << "only enemies escape";
  auto first = body("Enemy", {0, 0, 0}, 3);
  step();
  EXPECT_EQ(fled->failCount, 1) << "one body with three parts escapes once";
  EXPECT_FALSE(first);
  EXPECT_EQ(w().activeScene(), "GameplayScene");
  auto second = body("Enemy", {0, 0, 0});
  step();
  EXPECT_EQ(gp().failMessage, "Target Escaped");
  EXPECT_FALSE(second) << "the failing enemy is removed as well";
  EXPECT_FALSE(z);
  // The fail message is set at once, but the flag and the scene change are checked only after
  // further frames.
  frames(2);
  EXPECT_TRUE(GameOver::levelfail);
  EXPECT_EQ(w().activeScene(), "GameOver");
}

TEST_F(Zones, EscapeZoneWithoutGameOverKeepsCounting) {
  auto z = zone("Escape");
  auto fled = z->addComponent<EnemyFled>();
  fled->gameOver = false;
  for (int i = 0; i < 2; ++i) {
    body("Enemy", {0, 0, 0});
    step();
  }
  // Two escapes end at -1, so the count started at 1 and went past zero without failing the level
  // or removing the zone.
  EXPECT_EQ(fled->failCount, -1);
  EXPECT_TRUE(z);
  EXPECT_EQ(w().activeScene(), "GameplayScene");
}

TEST_F(Zones, FailureZoneTakesPrisonersAndEnemiesButNotCivilians) {
  // A message set beforehand shows whether the zone overwrites it.
  gp().failMessage = "earlier";
  auto z = zone("Swamp");
  z->addComponent<levelfailed>();
  plain("civilian", {0, 0, 0});
  step();
  EXPECT_EQ(w().activeScene(), "GameplayScene");
  body("prisoner", {0, 0, 0});
  step();
  EXPECT_TRUE(GameOver::levelfail);
  EXPECT_EQ(w().activeScene(), "GameOver");
  EXPECT_EQ(gp().failMessage, "earlier") << "the zone sets no message";
}

TEST_F(Zones, TwelfthRingShowsTheEndPanelAndWinsFiveSecondsLater) {
  auto panel = w().createObject("LevelEndPannel");
  panel->setActive(false);
  gp().LevelEndPannel = panel;
  auto collector = zone("Collector");
  auto counter = collector->addComponent<trigger>();
  for (int i = 0; i < 11; ++i) {
    auto ring = plain("ring", {0, 0, 0});
    step();
    // A collected ring is switched off, not destroyed, so the reference can still be asked.
    EXPECT_FALSE(ring->activeSelf());
  }
  plain("Enemy", {0, 0, 0});
  step();
  EXPECT_EQ(counter->ringcount, 11) << "only rings count";
  EXPECT_FALSE(panel->activeSelf());
  plain("ring", {0, 0, 0});
  step();
  EXPECT_EQ(counter->ringcount, 12);
  EXPECT_TRUE(panel->activeSelf());
  plain("ring", {0, 0, 0});
  step();
  EXPECT_EQ(counter->ringcount, 13) << "later rings are still counted";
  // The two steps since the twelfth ring took six frames, about 0.1 seconds. That makes 4.9
  // seconds here, just short of the five, and 5.3 after the next wait.
  seconds(4.8);
  EXPECT_EQ(w().activeScene(), "GameplayScene");
  seconds(0.4);
  EXPECT_TRUE(GameOver::leveldone);
  EXPECT_EQ(w().activeScene(), "GameOver");
}

}  // namespace
