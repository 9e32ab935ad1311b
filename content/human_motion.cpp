#include "content/human_motion.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/world.h"

namespace content {

using engine::Vec3;

engine::AnimatorControllerPtr humanAnimatorController() {
  static const engine::AnimatorControllerPtr shared = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Human";
    using T = engine::AnimatorParameterType;
    c->addParameter("movementX", T::Float)
        .addParameter("move", T::Bool)
        .addParameter("IsRun", T::Bool)
        .addParameter("Iswalk", T::Bool)
        .addParameter("hardleDetect", T::Bool)
        .addParameter("State", T::Int)
        .addParameter("Shoot", T::Trigger)
        .addParameter("MoveVelocity", T::Float);
    c->addState("Stand", 2.0f, true).addState("Walk", 1.1f, true).addState("Run", 0.7f, true);
    c->addState("Flinch", 0.6f, false).addState("attack", 0.6f, false);
    c->defaultState = "Stand";
    // movementX 0 stand, 1 walk, 2 run, 3 flinch: each band leads from every other state.
    const char* names[] = {"Stand", "Walk", "Run", "Flinch"};
    for (int to = 0; to < 4; ++to)
      for (int from = 0; from < 5; ++from) {
        if (from == to) continue;
        engine::AnimatorTransition t;
        t.from = from == 4 ? "attack" : names[from];
        t.to = names[to];
        if (to > 0) t.conditions.push_back({"movementX", engine::ConditionMode::Greater, to - 0.5f});
        if (to < 3) t.conditions.push_back({"movementX", engine::ConditionMode::Less, to + 0.5f});
        if (from == 4) {  // an attack plays out before the body moves on
          t.hasExitTime = true;
          t.exitTime = 1.0f;
        }
        t.durationSeconds = 0.15f;
        c->addTransition(t);
      }
    return engine::AnimatorControllerPtr(c);
  }();
  return shared;
}

namespace {

struct Ring {
  float y;       // [-0.5, 0.5]
  float radius;  // fraction of the half-width, [0, 1]
};

engine::Mesh lathe(const std::vector<Ring>& rings, int sides) {
  engine::Mesh m;
  const float kTau = 6.2831853f;
  auto at = [&](const Ring& r, int i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(sides);
    return Vec3{0.5f * r.radius * std::sin(a), r.y, 0.5f * r.radius * std::cos(a)};
  };
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {  // a b on the lower ring, c d above
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c, d}) m.positions.push_back(p);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
  };
  for (std::size_t k = 0; k + 1 < rings.size(); ++k)
    for (int i = 0; i < sides; ++i) quad(at(rings[k], i), at(rings[k], i + 1), at(rings[k + 1], i), at(rings[k + 1], i + 1));
  // Caps, so a limb seen end-on is closed.
  for (int end = 0; end < 2; ++end) {
    const Ring& r = end == 0 ? rings.front() : rings.back();
    if (r.radius <= 0.0f) continue;
    const auto centre = static_cast<std::uint32_t>(m.positions.size());
    m.positions.push_back({0, r.y, 0});
    for (int i = 0; i < sides; ++i) {
      const auto base = static_cast<std::uint32_t>(m.positions.size());
      m.positions.push_back(at(r, i));
      m.positions.push_back(at(r, i + 1));
      if (end == 0) m.indices.insert(m.indices.end(), {centre, base + 1, base});
      else m.indices.insert(m.indices.end(), {centre, base, base + 1});
    }
  }
  // Flat faces: every triangle owns its corners' normals, so the facets read in the light.
  engine::Mesh flat;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    Vec3 n = engine::cross(b - a, c - a);
    if (n.length() < 1e-9f) continue;
    n = n.normalized();
    // Wound clockwise from outside, as `Mesh::computeNormals` reads it; a side's normal is also
    // kept pointing away from the axis.
    const Vec3 mid = (a + b + c) / 3.0f;
    if (engine::dot(n, Vec3{mid.x, 0, mid.z}) < 0 && std::abs(n.y) < 0.99f) n = -n;
    const auto base = static_cast<std::uint32_t>(flat.positions.size());
    for (Vec3 p : {a, b, c}) {
      flat.positions.push_back(p);
      flat.normals.push_back(n);
    }
    flat.indices.insert(flat.indices.end(), {base, base + 1, base + 2});
  }
  return flat;
}

}  // namespace

std::shared_ptr<const engine::Mesh> humanPartMesh(int shape) {
  static const std::shared_ptr<const engine::Mesh> meshes[] = {
      // Torso: broad shoulders, narrower waist.
      std::make_shared<const engine::Mesh>(lathe({{-0.5f, 0.78f}, {0.1f, 0.9f}, {0.4f, 1.0f}, {0.5f, 0.8f}}, 8)),
      // Upper limb: thick at the joint, tapering.
      std::make_shared<const engine::Mesh>(lathe({{-0.5f, 0.75f}, {0.35f, 1.0f}, {0.5f, 0.8f}}, 7)),
      // Lower limb: narrower again towards the hand or foot.
      std::make_shared<const engine::Mesh>(lathe({{-0.5f, 0.6f}, {0.3f, 0.95f}, {0.5f, 0.85f}}, 7)),
      // Head: chin, cheeks, crown.
      std::make_shared<const engine::Mesh>(
          lathe({{-0.5f, 0.35f}, {-0.3f, 0.8f}, {0.05f, 1.0f}, {0.3f, 0.9f}, {0.5f, 0.3f}}, 9)),
      // Hips.
      std::make_shared<const engine::Mesh>(lathe({{-0.5f, 0.85f}, {0.5f, 0.95f}}, 8)),
  };
  return meshes[shape < 0 || shape > 4 ? 1 : shape];
}

namespace {

struct Limb {  // in the order of the parts UpperArm_L, UpperArm_R, UpperLeg_L, UpperLeg_R
  float x;        // side offset, units
  float pivotY;   // shoulder or hip height, units
  float upperLen;
  float lowerLen;
  float sign;     // swings against its partner
  bool arm;
};

constexpr Limb kLimbs[] = {
    {-0.31f, 1.47f, 0.34f, 0.32f, 1.0f, true},
    {0.31f, 1.47f, 0.34f, 0.32f, -1.0f, true},
    {-0.11f, 0.77f, 0.38f, 0.38f, -1.0f, false},
    {0.11f, 0.77f, 0.38f, 0.38f, 1.0f, false},
};

}  // namespace

engine::GameObject* HumanPose::part(int i) {
  static constexpr const char* kNames[kParts] = {"Torso",      "Head",       "UpperArm_L", "LowerArm_L", "UpperArm_R",
                                                 "LowerArm_R", "UpperLeg_L", "LowerLeg_L", "UpperLeg_R", "LowerLeg_R"};
  engine::Ref<engine::GameObject>& p = parts_[i];
  if (!p) p = go().findChild(kNames[i]);
  return p ? p.get() : nullptr;
}

void HumanPose::lateUpdate() {
  if (!animator_) animator_ = getComponent<engine::Animator>();
  engine::Animator* animator = animator_ ? animator_.get() : nullptr;
  if (!animator || !animator->enabled()) return;  // frozen bodies hold their pose
  const std::string& state = animator->currentStateName();
  const int index = state == "Walk" ? 1 : state == "Run" ? 2 : state == "Flinch" ? 3 : 0;
  const float dt = world().time().deltaTime;
  for (int i = 0; i < 4; ++i) {
    const float goal = i == index ? 1.0f : 0.0f;
    weight_[i] += (goal - weight_[i]) * std::min(1.0f, dt * 8.0f);
    // Settled exactly, so that a body standing still writes the same pose every frame and its
    // parts (and their hit volumes) need no new world pose.
    if (std::abs(goal - weight_[i]) < 1e-4f) weight_[i] = goal;
  }
  const float phase = animator->normalizedTime() * 6.2831853f;
  const float swing = std::sin(phase) * (weight_[1] * 28.0f + weight_[2] * 50.0f);
  const float bob = std::abs(std::sin(phase)) * (weight_[1] * 0.03f + weight_[2] * 0.07f);
  const float attackLift = state == "attack" ? 70.0f * std::sin(std::min(1.0f, animator->normalizedTime()) * 3.14159f) : 0.0f;
  const float lean = weight_[2] * 12.0f - weight_[3] * 18.0f;  // runners lean in, a hit throws back
  if (auto* torso = part(0)) {
    torso->setLocalPosition({0, 1.2f + bob, 0});
    torso->setLocalEulerAngles({lean, 0, 0});
  }
  if (auto* head = part(1)) {
    const float r = lean * 0.0174533f;
    head->setLocalPosition({0, 0.9f + bob + 0.8f * std::cos(r), 0.8f * std::sin(r) * 0.6f});
  }
  for (int k = 0; k < 4; ++k) {
    const Limb& l = kLimbs[k];
    auto* upper = part(2 + 2 * k);
    auto* lower = part(3 + 2 * k);
    if (!upper || !lower) continue;
    float a = swing * l.sign;
    float bend = 0.0f;
    if (l.arm) {
      a = a * 0.8f - (l.sign > 0 ? attackLift : 0.0f) - weight_[3] * 25.0f;
      bend = -(weight_[1] * 15.0f + weight_[2] * 60.0f);  // elbows bend when moving
    } else {
      bend = std::max(0.0f, -std::sin(phase) * l.sign) * (weight_[1] * 30.0f + weight_[2] * 70.0f);
    }
    const Vec3 pivot{l.x, l.pivotY + bob, 0};
    const engine::Quat ru = engine::Quat::euler(a, 0, 0);
    const engine::Quat rl = engine::Quat::euler(a + bend, 0, 0);
    upper->setLocalRotation(ru);
    upper->setLocalPosition(pivot + ru * Vec3{0, -l.upperLen * 0.5f, 0});
    const Vec3 joint = pivot + ru * Vec3{0, -l.upperLen, 0};
    lower->setLocalRotation(rl);
    lower->setLocalPosition(joint + rl * Vec3{0, -l.lowerLen * 0.5f, 0});
  }
}

}  // namespace content
