// Ray casts, sweeps and overlaps: what they hit, in what order, and what they leave out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/physics/physics_internal.h"
#include "physics_scene.h"

namespace physics_test {
namespace {

class Queries : public PhysicsScene {
 protected:
  // Unit boxes on the Z axis at z = 2, 4, 6, 8, 10; even ones on layer 0, odd ones on layer 5.
  void buildRow() {
    for (int i = 0; i < 5; ++i) box("Box" + std::to_string(i), {0, 0, 2.0f + 2.0f * i}, Vec3::one(), i % 2 ? 5 : 0);
  }
  static std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.collider->go().name());
    return out;
  }
};

TEST_F(Queries, RaycastAllReturnsEveryColliderInOrderWithinMaskAndLength) {
  buildRow();
  struct Case {
    LayerMask mask;
    float length;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {kAllLayers, 100, {"Box0", "Box1", "Box2", "Box3", "Box4"}},
      {layerBit(0), 100, {"Box0", "Box2", "Box4"}},
      {layerBit(5), 100, {"Box1", "Box3"}},
      {kAllLayers, 5.0f, {"Box0", "Box1"}},  // Box2's face is at 5.5
      {kAllLayers, 1.0f, {}},
      {layerBit(7), 100, {}},
  };
  std::vector<RaycastHit> hits;
  for (const Case& c : cases) {
    physics().raycastAll({0, 0, -1}, {0, 0, 1}, c.length, hits, c.mask);
    EXPECT_EQ(names(hits), c.expected) << "mask " << c.mask << " length " << c.length;
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const float face = hits[i].collider->go().position().z - 0.5f;
      EXPECT_NEAR(hits[i].distance, face + 1.0f, 1e-3f);
      EXPECT_NEAR(hits[i].point.z, face, 1e-3f);
      EXPECT_NEAR(hits[i].normal.z, -1.0f, 1e-3f);
    }
  }
  // Shot from the far end the order reverses.
  EXPECT_EQ(names(physics().raycastAll({0, 0, 20}, {0, 0, -1}, 100)),
            (std::vector<std::string>{"Box4", "Box3", "Box2", "Box1", "Box0"}));
}

TEST_F(Queries, RaycastAllReportsEachColliderOfOneBodyOnce) {
  // A body made of three parts on a line, plus a mesh crossed twice by the ray.
  auto body = w().createObject("Body");
  for (int i = 0; i < 3; ++i) {
    auto part = w().createObject("Part" + std::to_string(i), body);
    part->setLocalPosition({0, 0, 2.0f * i});
    part->addComponent<SphereCollider>()->setRadius(0.5f);
  }
  body->addComponent<Rigidbody>()->setIsKinematic(true);
  auto rock = w().createObject("Rock");
  rock->setPosition({0, 0, 10});
  rock->addComponent<MeshCollider>()->setMesh(primitiveMesh(PrimitiveKind::Box));

  auto hits = physics().raycastAll({0, 0, -5}, {0, 0, 1}, 50);
  EXPECT_EQ(names(hits), (std::vector<std::string>{"Part0", "Part1", "Part2", "Rock"}));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_NEAR(hits[3].distance, 14.5f, 1e-3f) << "the mesh's near face, not its far one";
  EXPECT_TRUE(hits[1].rigidbody() == body->getComponent<Rigidbody>());
}

TEST_F(Queries, RaycastReturnsTheNearestHit) {
  buildRow();
  auto hit = physics().raycast({0, 0, -1}, {0, 0, 3}, 100);  // direction need not be unit length
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->go().name(), "Box0");
  EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

  auto masked = physics().raycast({0, 0, -1}, {0, 0, 1}, 100, layerBit(5));
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->collider->go().name(), "Box1");

  EXPECT_FALSE(physics().raycast({0, 0, -1}, {0, 0, 1}, 2.4f)) << "too short";
  EXPECT_FALSE(physics().raycast({0, 3, -1}, {0, 0, 1}, 100)) << "passes above the row";
  EXPECT_FALSE(physics().raycast({0, 0, -1}, {0, 0, 0}, 100)) << "no direction";

  auto inside = physics().raycast({0, 0, 2}, {0, 0, 1}, 100);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->collider->go().name(), "Box1") << "a ray starting inside a volume leaves it unhit";

  auto line = physics().linecast({0, 0, 20}, {0, 0, 7});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->collider->go().name(), "Box4");
  EXPECT_FALSE(physics().linecast({0, 0, 4.6f}, {0, 0, 5.4f})) << "between two boxes";
}

TEST_F(Queries, TriggersAreHitOnlyWhenAsked) {
  box("Zone", {0, 0, 3}, {2, 2, 2}, 0, true);
  box("Wall", {0, 0, 6});
  auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->go().name(), "Wall");
  hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, QueryTriggers::Collide);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->go().name(), "Zone");
  EXPECT_EQ(physics().overlapSphere({0, 0, 3}, 0.1f).size(), 0u);
  EXPECT_EQ(physics().overlapSphere({0, 0, 3}, 0.1f, kAllLayers, QueryTriggers::Collide).size(), 1u);
}

TEST_F(Queries, OverlapSphereFindsTouchingAndEnclosedColliders) {
  box("Near", {3, 0, 0});                           // face at x = 2.5
  box("Far", {0, 0, 4});                            // face at z = 3.5
  box("Masked", {-2.5f, 0, 0}, Vec3::one(), 9);     // face at x = -2
  box("Around", {0, 0, 0}, {10, 0.2f, 10});         // the sphere's centre is inside it
  auto body = ball("Body", {0, 2.7f, 0}, 0.5f, false);  // surface at y = 2.2
  steps(1);

  auto names = [&](float radius, LayerMask mask) {
    std::vector<std::string> out;
    for (auto& c : physics().overlapSphere({0, 0, 0}, radius, mask)) out.push_back(c->go().name());
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(1.0f, kAllLayers), (std::vector<std::string>{"Around"}));
  EXPECT_EQ(names(2.3f, kAllLayers), (std::vector<std::string>{"Around", "Body", "Masked"}));
  EXPECT_EQ(names(2.6f, kAllLayers), (std::vector<std::string>{"Around", "Body", "Masked", "Near"}));
  EXPECT_EQ(names(2.6f, ~layerBit(9)), (std::vector<std::string>{"Around", "Body", "Near"}));
  EXPECT_EQ(names(3.6f, layerBit(0)).size(), 4u);

  // The result vector is refilled, not appended to.
  std::vector<Ref<Collider>> out;
  physics().overlapSphere({0, 0, 0}, 3.6f, out);
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 1.0f, out), 1);
  EXPECT_EQ(out.size(), 1u);
}

// Wide search balls, as creatures look for prey: the ground counts where any of its faces is in
// reach (also on a slope beside the centre), and a body of parts reports the parts it reaches,
// whether they lie wholly inside the ball or across its surface.
TEST_F(Queries, OverlapSphereOverGroundAndBodiesOfParts) {
  auto field = std::make_shared<HeightField>(11, 11, 2.0f, 0.0f);
  for (int r = 0; r < 11; ++r)
    for (int c = 0; c < 11; ++c) field->at(c, r) = c >= 6 ? 2.0f * (c - 5) : 0.0f;  // flat, then a steep bank
  auto ground = w().createObject("Ground");
  ground->addComponent<TerrainCollider>()->setHeightField(field);

  auto body = w().createObject("Body");
  body->setPosition({5, 20, 10});
  body->addComponent<Rigidbody>()->setUseGravity(false);
  auto near = w().createObject("NearPart", body);
  near->addComponent<SphereCollider>()->setRadius(0.5f);
  auto far = w().createObject("FarPart", body);
  far->setLocalPosition({6, 0, 0});  // spans x = 10.5 .. 11.5
  far->addComponent<SphereCollider>()->setRadius(0.5f);
  steps(1);

  auto names = [&](Vec3 centre, float radius) {
    std::vector<std::string> out;
    for (auto& c : physics().overlapSphere(centre, radius)) out.push_back(c->go().name());
    std::sort(out.begin(), out.end());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names({2, 3, 10}, 2.9f), Names{}) << "flat ground 3 below";
  EXPECT_EQ(names({2, 3, 10}, 3.1f), Names{"Ground"});
  // Over the bank (height x - 10 from x = 10): 3 above the ground below, 2.12 from the slope.
  EXPECT_EQ(names({12, 5, 10}, 2.5f), Names{"Ground"}) << "reached sideways, not below";
  EXPECT_EQ(names({12, 5, 10}, 2.0f), Names{});
  EXPECT_EQ(names({5, 20, 10}, 4.0f), Names{"NearPart"});
  EXPECT_EQ(names({5, 20, 10}, 6.0f), (Names{"FarPart", "NearPart"})) << "across the ball's surface";
  EXPECT_EQ(names({5, 20, 10}, 12.0f), (Names{"FarPart", "NearPart"})) << "both wholly inside";
  EXPECT_EQ(names({5, 20, 10}, 5.4f), Names{"NearPart"});
}

// A search for the first wanted volume gives what a first-match loop over the whole overlap list
// gives, whatever it skips to get there: a crowd of bodies of parts (some across the ball's
// surface, some wholly inside), character capsules, loose volumes, triggers, masked layers, a
// falling body and uneven ground, searched with tests that want few, many, all or none.
TEST_F(Queries, OverlapSphereFirstFindsWhatTheFullListsFirstMatchFinds) {
  auto field = std::make_shared<HeightField>(13, 13, 2.0f, 0.0f);
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 13; ++c) field->at(c, r) = static_cast<float>((c * 7 + r * 3) % 5) * 0.4f;
  auto ground = w().createObject("Ground");
  ground->setTag("civilian");
  ground->addComponent<TerrainCollider>()->setHeightField(field);

  const char* tags[] = {"Untagged", "civilian", "Player", "Enemy"};
  // Spread over the ground's 24 x 24 units by a fixed scatter (the same every run).
  auto spot = [](int i, float y) {
    return Vec3{static_cast<float>((i * 37) % 23) + 0.5f, y, static_cast<float>((i * 53) % 23) + 0.5f};
  };
  int n = 0;
  auto name = [&](const char* kind) { return std::string(kind) + std::to_string(n++); };
  for (int i = 0; i < 10; ++i) {  // bodies of three parts, the parts tagged apart from their root
    auto body = w().createObject(name("Body"));
    body->setTag(tags[i % 4]);
    body->setPosition(spot(i, 2.5f));
    auto rb = body->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setIsKinematic(i % 3 != 0);
    for (int k = 0; k < 3; ++k) {
      auto part = w().createObject(name("Part"), body);
      part->setTag(tags[(i + k) % 4]);
      part->setLocalPosition({1.2f * static_cast<float>(k) - 1.2f, 0.3f * static_cast<float>(k), 0});
      if (k == 1) part->addComponent<BoxCollider>()->setSize({0.8f, 1.6f, 0.8f});
      else part->addComponent<SphereCollider>()->setRadius(0.4f);
      if (i % 5 == 4 && k == 2) part->getComponent<SphereCollider>()->setIsTrigger(true);
    }
  }
  for (int i = 10; i < 30; ++i) {  // people: upright capsules on kinematic bodies
    auto person = w().createObject(name("Person"));
    person->setTag(tags[i % 4]);
    person->setPosition(spot(i, 1.0f));
    person->addComponent<Rigidbody>()->setIsKinematic(true);
    person->addComponent<CapsuleCollider>()->setCenter({0, 1, 0});
  }
  for (int i = 30; i < 45; ++i) {  // loose volumes: walls, zones, and a masked layer
    auto o = box(name("Loose"), spot(i, 1.0f), {1.0f + static_cast<float>(i % 3), 2, 1}, i % 5 == 0 ? 3 : 0,
                 i % 4 == 1);
    o->setTag(tags[i % 4]);
  }
  auto falling = ball(name("Falling"), spot(45, 6.0f), 0.6f);
  falling->setTag("Player");
  steps(3);

  using Test = std::function<bool(const Collider&)>;
  const std::pair<const char*, Test> tests[] = {
      {"civilian", [](const Collider& c) { return c.go().compareTag("civilian"); }},
      {"Player", [](const Collider& c) { return c.go().compareTag("Player"); }},
      {"Player or civilian", [](const Collider& c) { return c.go().compareTag("Player") || c.go().compareTag("civilian"); }},
      {"parts", [](const Collider& c) { return c.go().name().starts_with("Part"); }},
      {"odd names", [](const Collider& c) { return std::hash<std::string>{}(c.go().name()) % 2 == 1; }},
      {"all", [](const Collider&) { return true; }},
      {"none", [](const Collider&) { return false; }},
  };
  std::vector<Ref<Collider>> list;
  int found = 0, notFirst = 0, cases = 0;
  for (const auto& [label, wanted] : tests)
    for (LayerMask mask : {kAllLayers, ~layerBit(3)})
      for (QueryTriggers triggers : {QueryTriggers::Ignore, QueryTriggers::Collide})
        for (float radius : {0.3f, 1.5f, 3.0f, 7.0f})
          for (int x = 0; x <= 24; x += 3)
            for (int z = 0; z <= 24; z += 4) {
              const Vec3 centre{static_cast<float>(x), 1.5f, static_cast<float>(z)};
              physics().overlapSphere(centre, radius, list, mask, triggers);
              const Collider* expected = nullptr;
              for (const auto& c : list)
                if (wanted(*c)) {
                  expected = c.get();
                  break;
                }
              const Collider* got = physics().overlapSphereFirst(centre, radius, wanted, mask, triggers);
              ++cases;
              found += expected != nullptr;
              notFirst += expected && expected != list.front().get();
              EXPECT_EQ(got, expected) << label << " at " << x << "," << z << " r " << radius << " mask " << mask
                                       << (triggers == QueryTriggers::Collide ? " with triggers" : "")
                                       << ": expected " << (expected ? expected->go().name() : "none") << ", got "
                                       << (got ? got->go().name() : "none");
            }
  // The scene is crowded enough that most searches find something, often behind unwanted volumes.
  EXPECT_GT(found, cases / 3);
  EXPECT_GT(notFirst, cases / 10);
}

// Sphere queries walk the broadphase trees themselves: they must meet the volumes in the order
// the broadphase's own box test gives (moving boxes first, then resting ones; the order decides
// which of two wanted volumes a search takes). A crowd of walkers, some of them standing still
// long enough for their boxes to go to the resting tree, among walls.
TEST_F(Queries, OverlapSphereMeetsVolumesInTheBroadphasesOrder) {
  std::vector<Ref<GameObject>> walkers;
  for (int i = 0; i < 60; ++i) {
    auto o = w().createObject("Walker" + std::to_string(i));
    o->setPosition({static_cast<float>((i * 37) % 19), 1, static_cast<float>((i * 53) % 17)});
    o->addComponent<Rigidbody>()->setIsKinematic(true);
    o->addComponent<CapsuleCollider>();
    walkers.push_back(o);
  }
  for (int i = 0; i < 30; ++i)
    box("Wall" + std::to_string(i), {static_cast<float>((i * 29) % 19), 1, static_cast<float>((i * 41) % 17)},
        {0.5f, 2, 0.5f});
  for (int step = 0; step < 8; ++step) {
    for (std::size_t i = 0; i < walkers.size(); i += step < 4 ? 1 : 3)
      walkers[i]->setPosition(walkers[i]->position() + Vec3{0.3f, 0, 0.2f});
    steps(1);
  }

  auto nameOf = [](const btCollisionObject* o) {
    if (o->getUserIndex() == kOwnerCollider) return static_cast<const Collider*>(o->getUserPointer())->go().name();
    return static_cast<const Rigidbody*>(o->getUserPointer())->go().name();
  };
  struct Names final : btBroadphaseAabbCallback {
    std::function<std::string(const btCollisionObject*)> name;
    std::vector<std::string> out;
    bool process(const btBroadphaseProxy* p) override {
      out.push_back(name(static_cast<const btCollisionObject*>(p->m_clientObject)));
      return true;
    }
  };
  int compared = 0;
  for (float radius : {2.0f, 4.0f, 30.0f})
    for (int x = 0; x <= 18; x += 6)
      for (int z = 0; z <= 16; z += 8) {
        const Vec3 centre{static_cast<float>(x), 1, static_cast<float>(z)};
        std::vector<std::string> got;
        for (const auto& c : physics().overlapSphere(centre, radius)) got.push_back(c->go().name());
        Names all;
        all.name = nameOf;
        physics().impl().broadphase.aabbTest(toBt(centre - Vec3::one() * radius), toBt(centre + Vec3::one() * radius), all);
        std::vector<std::string> expected;
        for (const auto& n : all.out)
          if (std::find(got.begin(), got.end(), n) != got.end()) expected.push_back(n);
        EXPECT_EQ(got, expected) << "ball at " << x << "," << z << " radius " << radius;
        compared += static_cast<int>(got.size());
      }
  EXPECT_GT(compared, 300);
}

TEST_F(Queries, SphereCastReportsHowFarTheBallTravels) {
  box("Wall", {0, 0, 10});
  auto hit = physics().sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->go().name(), "Wall");
  EXPECT_NEAR(hit->distance, 9.0f, 0.02f);
  EXPECT_NEAR(hit->point.z, 9.5f, 0.02f);
  // Passes beside the wall though a ray from its rim would not.
  EXPECT_FALSE(physics().sphereCast({1.2f, 0, 0}, 0.5f, {0, 0, 1}, 100));
  EXPECT_TRUE(physics().sphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, 100));
}

TEST_F(Queries, TerrainIsHitWhereItsHeightsAre) {
  auto field = std::make_shared<HeightField>(11, 11, 2.0f, 0.0f);
  for (int r = 0; r < 11; ++r)
    for (int c = 0; c < 11; ++c) field->at(c, r) = 0.5f * c;  // a ramp rising along X
  auto ground = w().createObject("Ground");
  ground->setPosition({100, 5, 100});
  ground->addComponent<TerrainCollider>()->setHeightField(field);
  for (float x : {0.0f, 3.0f, 10.0f, 19.0f}) {
    auto hit = physics().raycast({100 + x, 50, 107}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit) << x;
    EXPECT_NEAR(hit->point.y, 5 + x * 0.25f, 1e-3f) << x;
    EXPECT_GT(hit->normal.y, 0.9f);
    EXPECT_LT(hit->normal.x, 0.0f) << "the ramp faces back down the slope";
  }
  EXPECT_FALSE(physics().raycast({99, 50, 107}, {0, -1, 0}, 100)) << "outside the grid";
}

}  // namespace
}  // namespace physics_test
