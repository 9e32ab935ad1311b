// The creature spawner: one living creature per position, the attempt period, names without the
// copy suffix, strength by difficulty, and the Survival wave step.
#include <gtest/gtest.h>

#include "game/characters/enemy_ai.h"
#include "game/characters/shark_ai.h"
#include "game/characters/shark_spawner.h"
#include "game/combat/damage_manager.h"
#include "game/core/gameplay_test_scene.h"

namespace {

// Holds one spawner on an object that starts switched off. A test fills the template and position
// lists, switches the object on, and then either lets the spawner run on its clock or calls
// SpawnEnemy() directly.
class Spawner : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    enter(ModeSelection::Survival);
    w().time().timeScale = 1.0f;
    object = w().createObject("Spawner");
    // Switched off before the component is added, so the spawner does not run until its lists are
    // filled.
    object->setActive(false);
    spawner = object->addComponent<SharkSpawner>();
  }

  // The base values, 100 health and 10 damage, are what the strengthened figures in the tests are
  // worked out from.
  engine::Ref<engine::GameObject> creatureTemplate(const std::string& name, bool attacker = true) {
    auto t = w().createTemplate(name);
    auto d = t->addComponent<DamageManager>();
    d->maxHp = 100;
    auto ai = t->addComponent<SharkAI>();
    ai->attacker = attacker;
    ai->attackDamage = 10;
    return t;
  }

  // Appends to the spawner's list, so a test that calls it again for a new case clears the list
  // first. The points stand 100 units apart.
  void positions(int n) {
    for (int i = 0; i < n; ++i) {
      auto p = w().createObject("P" + std::to_string(i), object);
      p->setPosition({100.0f * static_cast<float>(i), 0, 500});
      spawner->enemyPositions.push_back(p);
    }
  }

  std::vector<engine::Ref<SharkAI>> creatures() { return w().findObjectsOfType<SharkAI>(); }

  engine::Ref<engine::GameObject> object;
  engine::Ref<SharkSpawner> spawner;
};

TEST_F(Spawner, OneLivingCreaturePerPositionAndAnAttemptEveryFrequencySeconds) {
  spawner->enemyPrefabs.push_back(creatureTemplate("Stalker"));
  positions(2);
  spawner->frequency = 2.0f;
  spawner->SpawnOnStart = true;
  object->setActive(true);
  int most = 0;
  std::vector<int> spawnedAt;
  // Twenty seconds at 60 frames a second, room for about ten attempts at a 2 s period.
  for (int f = 0; f < 60 * 20; ++f) {
    const int before = spawner->spawned;
    frames(1);
    if (spawner->spawned != before) spawnedAt.push_back(f);
    most = std::max(most, static_cast<int>(creatures().size()));
  }
  EXPECT_EQ(most, 2);
  EXPECT_EQ(spawner->spawned, 2) << "attempts on occupied positions create nothing";
  ASSERT_EQ(spawnedAt.size(), 2u);
  // An attempt may draw the occupied position and create nothing, so the gap between the two
  // successes is some multiple of 120 frames, not necessarily 120.
  EXPECT_EQ((spawnedAt[1] - spawnedAt[0]) % 120, 0) << "attempts come 2 s apart";

  // A destroyed creature frees its position for the next attempt.
  w().destroy(creatures().front()->gameObject());
  // Each attempt draws one of the two positions; some attempt soon draws the free one.
  for (int attempt = 0; attempt < 10 && spawner->spawned < 3; ++attempt) seconds(2.0);
  // `spawned` counts creations and does not go down when a creature dies, while AliveCount() is
  // back at two.
  EXPECT_EQ(spawner->spawned, 3);
  EXPECT_EQ(spawner->AliveCount(), 2);
}

TEST_F(Spawner, CopiesBearTheTemplatesNameAndGrowWithDifficulty) {
  struct Case {
    int difficulty;
    int damage;
    // Each difficulty step adds 20% of the base damage and 30% of the base health: at 2, 10
    // becomes 14 and 100 becomes 160.
    int hp;
  } cases[] = {{1, 12, 130}, {2, 14, 160}, {3, 16, 190}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difficulty);
    // The previous creature must be gone before the next spawn, because exactly one is expected in
    // the world.
    for (auto& s : creatures()) w().destroy(s->gameObject());
    frames(1);
    spawner->enemyPrefabs.clear();
    spawner->enemyPositions.clear();
    spawner->enemyPrefabs.push_back(creatureTemplate("Crusher"));
    positions(1);
    object->setActive(true);
    frames(1);
    spawner->difficulty = c.difficulty;
    spawner->SpawnEnemy();
    frames(1);
    auto made = creatures();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->go().name(), "Crusher");
    EXPECT_EQ(made[0]->attackDamage, c.damage);
    EXPECT_EQ(made[0]->getComponent<DamageManager>()->hp, c.hp);
    EXPECT_TRUE(made[0]->player == gp().player) << "goes for the player at once";
    EXPECT_FLOAT_EQ(made[0]->detectRange, 1020.0f);
  }
}

TEST_F(Spawner, HarmlessModeAndIgnoringThePlayer) {
  spawner->enemyPrefabs.push_back(creatureTemplate("Stego"));
  positions(2);
  object->setActive(true);
  frames(1);
  spawner->AttackMode = false;
  // Difficulty 4 would give 220 health by the rule above, yet 100 is expected below: with
  // AttackMode off the creature is not strengthened.
  spawner->difficulty = 4;
  spawner->SpawnEnemy();
  spawner->AttackMode = true;
  spawner->followPlayer = false;
  // One of the two positions is already taken, so a call may create nothing; ten tries make a
  // second creature all but certain.
  for (int i = 0; i < 10 && spawner->spawned < 2; ++i) spawner->SpawnEnemy();
  frames(1);
  auto made = creatures();
  ASSERT_EQ(made.size(), 2u);
  // The search result's order is not relied on; the attacker flag tells the two creatures apart.
  const auto& harmless = made[0]->attacker ? made[1] : made[0];
  const auto& blind = made[0]->attacker ? made[0] : made[1];
  EXPECT_FALSE(harmless->attacker);
  EXPECT_TRUE(harmless->isIdle);
  EXPECT_EQ(harmless->getComponent<DamageManager>()->hp, 100);
  EXPECT_TRUE(blind->ignorePlayer);
  EXPECT_FALSE(blind->player);
}

TEST_F(Spawner, SoldierTemplatesAreStrengthenedAlikeAndRunnersGetTheFleePoint) {
  auto flee = w().createObject("Flee");
  spawner->fleePoint = flee;
  spawner->difficulty = 2;
  positions(1);
  object->setActive(true);
  frames(1);
  struct Case {
    bool attacker;
    int damage, hp;
  } cases[] = {{true, 14, 160}, {false, 10, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attacker);
    for (auto& e : w().findObjectsOfType<EnemyAI>(true)) w().destroy(e->gameObject());
    frames(1);
    auto t = w().createTemplate("Brute");
    t->addComponent<DamageManager>()->maxHp = 100;
    auto ai = t->addComponent<EnemyAI>();
    ai->attacker = c.attacker;
    ai->runner = !c.attacker;
    spawner->enemyPrefabs.clear();
    spawner->enemyPrefabs.push_back(t);
    spawner->SpawnEnemy();
    // No frame has run since SpawnEnemy(), so strength, target and flee point must be in place
    // when the call returns. The count of one also means that the template itself is not found by
    // this search.
    auto made = w().findObjectsOfType<EnemyAI>(true);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->go().name(), "Brute");
    EXPECT_EQ(made[0]->attackDamage, c.damage);
    EXPECT_EQ(made[0]->getComponent<DamageManager>()->maxHp, c.hp);
    EXPECT_FLOAT_EQ(made[0]->detectRange, 1020.0f);
    EXPECT_EQ(made[0]->player == gp().player, c.attacker);
    EXPECT_EQ(made[0]->fleePoint == flee, !c.attacker);
  }
}

TEST_F(Spawner, EachWaveRaisesTheDifficultyAndShortensTheIntervalDownToTwo) {
  struct Case {
    // The interval loses one second whenever it is above 2 before the step, so 2.5 ends at 1.5,
    // and an interval of exactly 2 stays.
    float frequency, after;
  } cases[] = {{3.0f, 2.0f}, {2.5f, 1.5f}, {2.0f, 2.0f}};
  for (const auto& c : cases) {
    SharkSpawner s;
    s.frequency = c.frequency;
    s.IncreaseDifficulty();
    EXPECT_FLOAT_EQ(s.frequency, c.after) << c.frequency;
    EXPECT_EQ(s.difficulty, 2);
  }
  // In play: each wave banner raises the Survival spawner one step.
  auto survival = gp().survivalMode.spawner->getComponent<SharkSpawner>();
  gp().StartLevel();
  EXPECT_EQ(survival->difficulty, 2);
  gp().TimePassed();
  EXPECT_EQ(survival->difficulty, 3);
  EXPECT_FALSE(survival->autoSpawner) << "spawning pauses for the banner";
  // Just past the three seconds for which the banner holds spawning back.
  seconds(3.1);
  EXPECT_TRUE(survival->autoSpawner);
}

TEST_F(Spawner, SwitchedOnAgainItTriesAtOnceWhenTheClockHasPassedNext) {
  spawner->enemyPrefabs.push_back(creatureTemplate("Stalker"));
  positions(1);
  object->setActive(true);
  // Without SpawnOnStart nothing is made, but the clock runs on past the next attempt's time, so
  // the first frame after switching on spawns.
  seconds(5.0);
  EXPECT_EQ(spawner->spawned, 0);
  spawner->StartAutoSpawner();
  frames(1);
  EXPECT_EQ(spawner->spawned, 1);
}

}  // namespace
