// The places of the thirty Campaign levels: every level has its own, its props leave every person
// in sight of the vantage point, escape zones are clear of the enemies at the start, and levels
// that share a landscape are laid out differently.
#include <gtest/gtest.h>

#include <set>

#include "content/landscape.h"
#include "content/level_table.h"
#include "content/places.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "support/world_fixture.h"

namespace {

// Checks the place table twice: first as data against the level table, then as built worlds that
// are probed with physics rays. The tables are loaded once and shared, while each parameterised
// test builds its own level from them in a fresh fixture. Landscapes that several levels share are
// compared through one number summed over their scenery.
const std::filesystem::path kData = SNIPER_SOURCE_DIR "/assets/data";

struct Tables {
  content::GameplayData data;
  std::vector<content::PlaceSpec> places;
  std::vector<std::string> warnings;
};

// The static local loads on the first call and lives until the process ends, which is why the
// fixture may keep a pointer into it. The load expectations run only in that first call, so a
// broken table is reported by whichever test asks first.
const Tables& tables() {
  static const Tables t = [] {
    Tables out;
    std::string error;
    out.data = content::loadGameplayData(kData, error);
    EXPECT_EQ(error, "");
    out.places = content::loadPlaces(kData, error, out.warnings);
    EXPECT_EQ(error, "");
    return out;
  }();
  return t;
}

TEST(PlaceTable, EveryLevelHasItsOwnPlaceWithoutFaults) {
  const Tables& t = tables();
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(t.warnings.empty()) << t.warnings.front();
  std::set<std::string> titles;
  for (int level = 1; level <= 30; ++level) {
    const content::PlaceSpec* p = content::placeOf(t.places, level);
    ASSERT_TRUE(p) << "level " << level;
    EXPECT_FALSE(p->props.empty()) << "level " << level;
    EXPECT_TRUE(titles.insert(p->title).second) << "level " << level << " repeats " << p->title;
    // Levels count from 1 and the vector from 0: level 30 is element 29.
    const content::LevelSpec& spec = t.data.levels[static_cast<std::size_t>(level - 1)];
    for (const auto& prop : p->props) {
      // Only whether the name resolves to a person of this level matters here, not where that
      // person stands.
      engine::Vec3 ignored;
      if (!prop.near.empty()) EXPECT_TRUE(content::personPosition(spec, prop.near, ignored)) << level << ": " << prop.near;
    }
  }
  // Wind comes with the later levels.
  for (int level = 1; level <= 10; ++level) EXPECT_EQ(content::placeOf(t.places, level)->wind.length(), 0.0f) << level;
  EXPECT_GT(content::placeOf(t.places, 30)->wind.length(), content::placeOf(t.places, 20)->wind.length());
}

TEST(PlaceTable, DamagedEntriesAreSkippedWithTheirLevelAndIndex) {
  std::vector<content::PlaceSpec> places;
  std::string error;
  std::vector<std::string> warnings;
  // Damaged entries do not fail the parse: it returns true, keeps the well and adds one warning
  // for each entry dropped. The index in a warning counts from 0 within its own list, so the truck
  // is prop 1 and the moat is zone 0.
  ASSERT_TRUE(content::parsePlaces(
      R"({"levels": [{"level": 2, "props": [{"kind": "well", "at": [1, 2]}, {"kind": "truck", "at": "x"}],
                      "zones": [{"kind": "moat", "at": [0, 0]}]}]})",
      places, error, warnings));
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].props.size(), 1u);
  EXPECT_TRUE(places[0].zones.empty());
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("level 2, prop 1"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("level 2, zone 0"), std::string::npos) << warnings[1];
  // Text that is not JSON at all is the other case: the parse returns false and fills the error.
  EXPECT_FALSE(content::parsePlaces("{", places, error, warnings));
  EXPECT_FALSE(error.empty());
}

class LevelPlaces : public testing_support::WorldFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Builds the level's landscape and place as the gameplay scene does.
  void build(int level) {
    const Tables& t = tables();
    spec = &t.data.levels[static_cast<std::size_t>(level - 1)];
    const content::PlaceSpec* place = content::placeOf(t.places, level);
    ASSERT_TRUE(place);
    site = content::landscapeSiteFor(t.data, ModeSelection::Campaign, level);
    // The footprints must be in the site before buildLandscape reads it, or the scenery would be
    // laid out without regard to the place's props.
    site.keepClear = content::placeFootprints(*spec, *place);
    content::buildLandscape(w(), site);
    auto levelObject = w().createObject("Level");
    // A local copy lets the ground-height function hold the site by value, so it does not depend
    // on the fixture's member.
    const content::LandscapeSite s = site;
    content::buildPlace(w(), levelObject, *spec, *place, eye(), [s](float x, float z) { return content::landscapeGroundHeight(s, x, z); });
    frames(1);
  }
  // Needs build() first, since spec is null until then.
  engine::Vec3 eye() const { return spec->start.position + engine::Vec3{0, 1.6f, 0}; }

  const content::LevelSpec* spec = nullptr;
  content::LandscapeSite site;
};

TEST_P(LevelPlaces, EveryPersonStaysInSightAndEscapeZonesStartEmpty) {
  build(GetParam());
  auto& physics = engine::PhysicsWorld::of(w());
  std::vector<engine::Vec3> enemies, people;
  // Every listed position of a target counts, not just one. Civilians join only the list of
  // people, because the escape zone check below concerns enemies alone.
  for (const auto& t : spec->targets) enemies.insert(enemies.end(), t.positions.begin(), t.positions.end());
  for (const auto& o : spec->others) enemies.push_back(o.position);
  people = enemies;
  people.insert(people.end(), spec->civilians.begin(), spec->civilians.end());
  for (const auto& p : people)
    for (float h : {0.9f, 1.7f}) {
      // Two rays per person, to 0.9 and 1.7 above the feet, so a prop that hides only the lower
      // body fails too. Each ray stops 0.4 short of its point: at 50 units the first 49.6 must be
      // clear, and whatever touches the person is not counted.
      const engine::Vec3 to = p + engine::Vec3{0, h, 0} - eye();
      auto hit = physics.raycast(eye(), to.normalized(), to.length() - 0.4f);
      EXPECT_FALSE(hit) << "person at " << p.x << ", " << p.z << " height " << h << ": " << hit->collider->go().name()
                        << " at " << hit->distance << " of " << to.length();
    }
  for (const auto& z : content::placeOf(tables().places, GetParam())->zones) {
    if (z.kind != "escape") continue;
    const engine::Vec3 c = content::placePoint(*spec, z.near, z.at);
    // An enemy is too close when inside the zone's box widened by 2 on each side, on both axes at
    // once. For a zone 10 wide that is less than 7 from the centre; exactly 7 passes, and so does
    // being far enough along one axis alone.
    for (const auto& e : enemies)
      EXPECT_FALSE(std::abs(e.x - c.x) < z.size.x / 2 + 2 && std::abs(e.z - c.z) < z.size.z / 2 + 2)
          << z.name << " holds the enemy at " << e.x << ", " << e.z;
  }
}

// Range leaves out its end, so this runs levels 1 to 30.
INSTANTIATE_TEST_SUITE_P(Campaign, LevelPlaces, ::testing::Range(1, 31));

// A sum over the landscape's scenery that changes when anything stands elsewhere.
double layoutSignature(engine::World& world) {
  double sum = 0;
  for (const auto& c : world.findObjectsOfType<engine::Collider>())
    if (c->go().name() == "Rock" || c->go().name() == "Tree" || c->go().name() == "Building" || c->go().name() == "Hut")
      sum += c->go().position().x * 3.1 + c->go().position().z * 1.7;
  return sum;
}

class SharedLandscape : public testing_support::WorldFixture {};

TEST_F(SharedLandscape, LevelsOfOneLandscapeAreLaidOutDifferently) {
  std::set<long long> seen;
  for (int level : {5, 15, 25}) {
    // Without a new world the scenery of the previous level would be summed in as well.
    restartWorld();
    const auto site = content::landscapeSiteFor(tables().data, ModeSelection::Campaign, level);
    content::buildLandscape(w(), site);
    frames(1);
    // Signatures are compared in whole hundredths, the rest being cut off, so 65.004 and 65.001
    // count as the same layout.
    EXPECT_TRUE(seen.insert(static_cast<long long>(layoutSignature(w()) * 100)).second) << "level " << level;
  }
}

}  // namespace
