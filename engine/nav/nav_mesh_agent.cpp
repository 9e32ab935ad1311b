/*
 * Moves an agent along a path that NavSystem plans for it. setDestination only queues a request;
 * the system later refills path_, calls adoptPath, and runs step once per frame while scaled time
 * advances. Position is simulated on the mesh in position_ and then copied to the object by
 * writeTransform. Much of the state is shared with NavSystem, whose place() must have succeeded on
 * the current mesh before step runs.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/nav/nav_system.h"
#include "engine/world.h"

namespace engine {

// Closer than this to the end of the path (beyond the stopping distance) counts as arrived, units.
constexpr float kArriveSlack = 1e-3f;

NavMeshAgent::~NavMeshAgent() {
  // The system keeps raw pointers to its agents in both its list and its queue, so the agent must
  // leave both before it dies.
  if (system_) system_->removeAgent(*this);
}

void NavMeshAgent::onEnable() {
  if (go().isTemplate()) return;
  NavSystem::of(world()).addAgent(*this);
}

void NavMeshAgent::onDisable() {
  if (system_) system_->removeAgent(*this);
  hasDestination_ = false;
  path_.corners.clear();
  path_.status = NavPathStatus::Invalid;
  velocity_ = {};
  currentSpeed_ = 0;
}

bool NavMeshAgent::setDestination(Vec3 target) {
  if (!system_ || !isActiveAndEnabled()) return false;
  NavMesh* mesh = system_->mesh();
  if (!mesh || !system_->place(*this)) return false;
  // A target with no mesh nearby leaves the previous destination and path in force.
  if (!mesh->nearestPoint(target, system_->settings().destinationExtents)) return false;
  destination_ = target;
  hasDestination_ = true;
  system_->requestPath(*this);
  return true;
}

Vec3 NavMeshAgent::destination() const {
  if (hasDestination_) return destination_;
  if (isOnNavMesh()) return position_.position;
  if (auto o = gameObject()) return o->position();
  return position_.position;
}

void NavMeshAgent::resetPath() {
  // Without this the agent would still count as pending and remainingDistance would stay infinite.
  if (system_) system_->cancelRequest(*this);
  hasDestination_ = false;
  path_.corners.clear();
  path_.status = NavPathStatus::Invalid;
  velocity_ = {};
  currentSpeed_ = 0;
}

bool NavMeshAgent::warp(Vec3 target) {
  if (!system_) return false;
  NavMesh* mesh = system_->mesh();
  if (!mesh) return false;
  const NavPoint p = mesh->nearestPoint(target, system_->settings().placementExtents);
  if (!p) return false;
  resetPath();
  position_ = p;
  // Marks the agent as placed, so the next place() does not snap it again and clear its path.
  placedRevision_ = system_->revision_;
  writeTransform(0.0f);
  return true;
}

bool NavMeshAgent::isOnNavMesh() const {
  // Revisions start at 0 before any mesh exists, so equality alone would accept an unplaced agent.
  return system_ && placedRevision_ != 0 && placedRevision_ == system_->revision_;
}

std::vector<Vec3> NavMeshAgent::pathCorners() const {
  std::vector<Vec3> out;
  if (!hasPath()) return out;
  out.push_back(position_.position);
  for (std::size_t i = nextCorner_; i < path_.corners.size(); ++i) out.push_back(path_.corners[i]);
  return out;
}

float NavMeshAgent::remainingDistance() const {
  if (queued_) return std::numeric_limits<float>::infinity();
  return distanceLeft();
}

float NavMeshAgent::distanceLeft() const {
  if (!hasPath() || nextCorner_ >= path_.corners.size()) return 0.0f;
  return distance(position_.position, path_.corners[nextCorner_]) + tail_[nextCorner_];
}

void NavMeshAgent::adoptPath() {
  const std::size_t n = path_.corners.size();
  tail_.resize(n);
  if (n > 0) tail_[n - 1] = 0.0f;
  // Summed from the end backwards: corners at 0, 3 and 7 along a line give tails 7, 4 and 0.
  for (std::size_t i = n; i-- > 1;) tail_[i - 1] = tail_[i] + distance(path_.corners[i - 1], path_.corners[i]);
  // Corner 0 is where the agent stood when the path was planned.
  nextCorner_ = n > 1 ? 1 : n;
}

void NavMeshAgent::step(const NavMesh& mesh, float dt) {
  const float toGo = distanceLeft() - stoppingDistance;
  if (isStopped || !hasPath() || toGo <= kArriveSlack) {
    velocity_ = {};
    currentSpeed_ = 0;
    return;
  }
  float wanted = speed;
  // Highest speed that can still brake to zero over toGo, from v² = 2as: with acceleration 8 and
  // 0.25 units left, 2 units per second.
  if (autoBraking) wanted = std::min(wanted, std::sqrt(2.0f * acceleration * toGo));
  currentSpeed_ = mathf::moveTowards(currentSpeed_, wanted, acceleration * dt);
  float stepLength = std::min(currentSpeed_ * dt, toGo);

  const Vec3 start = position_.position;
  Vec3 p = start;
  const std::size_t n = path_.corners.size();
  // One step may pass several corners: with 0.5 to travel and a corner 0.2 away, 0.3 carries into
  // the next leg.
  while (stepLength > 0 && nextCorner_ < n) {
    const Vec3 corner = path_.corners[nextCorner_];
    const float d = distance(p, corner);
    if (d <= stepLength) {
      p = corner;
      stepLength -= d;
      ++nextCorner_;
    } else {
      p += (corner - p) * (stepLength / d);
      stepLength = 0;
    }
  }
  // Keeps the agent on the surface: height from the mesh, and it slides along an edge rather than
  // leaving the mesh where a corner was cut.
  position_ = mesh.moveAlongSurface(position_, p);
  // Measured from the distance really covered, so sliding along an edge shows here; dt must be
  // above zero.
  velocity_ = (position_.position - start) / dt;
  writeTransform(dt);
}

void NavMeshAgent::writeTransform(float dt) {
  GameObject& o = go();
  if (updatePosition) {
    o.setPosition(position_.position + Vec3::up() * baseOffset);
    // place() compares the object's position with this to detect a move made by other code.
    lastWritten_ = o.position();
  }
  if (updateRotation && dt > 0) {
    const Vec3 flat{velocity_.x, 0.0f, velocity_.z};
    if (flat.sqrLength() > 1e-8f)
      o.setRotation(rotateTowards(o.rotation(), Quat::lookRotation(flat), angularSpeed * dt));
  }
}

}  // namespace engine
