#include "engine/nav/nav_system.h"

#include <algorithm>
#include <utility>

#include "engine/game_object.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/prefetch.h"

namespace engine {

NavSystem::NavSystem(World& world) : world_(world) {}

NavSystem::~NavSystem() {
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->queued_ = false;
  }
}

NavSystem& NavSystem::of(World& world) {
  if (auto* s = world.system<NavSystem>()) return *s;
  return world.addSystem(std::make_unique<NavSystem>(world));
}

bool NavSystem::build(const NavGeometry& geometry, std::string* error) {
  auto mesh = NavMesh::build(geometry, settings_.build, error);
  const bool ok = mesh != nullptr;
  adopt(std::move(mesh), Source::Explicit);
  return ok;
}

bool NavSystem::build(std::string* error) {
  builtForScene_ = world_.sceneLoadCount();
  // Kept with the user's data, so that a level loaded again (the next run, a retried mission) reads
  // its mesh instead of building it.
  auto mesh = NavMesh::build(NavGeometry::fromWorld(world_), settings_.build, error,
                             world_.paths().persistentData / "navigation");
  const bool ok = mesh != nullptr;
  adopt(std::move(mesh), Source::Scene);
  return ok;
}

void NavSystem::adopt(std::unique_ptr<NavMesh> mesh, Source source) {
  mesh_ = std::move(mesh);
  source_ = source;
  ++revision_;
  // Every agent finds its place on the new mesh (and plans again) on its next use.
  for (NavMeshAgent* a : agents_) a->placedRevision_ = 0;
}

NavMesh* NavSystem::mesh() {
  if (source_ != Source::Explicit && builtForScene_ != world_.sceneLoadCount()) build();
  return mesh_.get();
}

void NavSystem::addAgent(NavMeshAgent& agent) {
  if (agent.system_) return;
  agent.system_ = this;
  agent.slot_ = agents_.size();
  agent.placedRevision_ = 0;
  // Room for its longest path now, while it joins: its searches in play then never allocate.
  agent.path_.corners.reserve(NavMesh::kMaxCorners);
  agent.tail_.reserve(NavMesh::kMaxCorners);
  agents_.push_back(&agent);
}

void NavSystem::removeAgent(NavMeshAgent& agent) {
  if (agent.system_ != this) return;
  cancelRequest(agent);
  const std::size_t slot = agent.slot_;
  agents_[slot] = agents_.back();
  agents_[slot]->slot_ = slot;
  agents_.pop_back();
  agent.system_ = nullptr;
  agent.placedRevision_ = 0;
}

void NavSystem::requestPath(NavMeshAgent& agent) {
  if (agent.queued_) return;  // the queued request reads the destination when it runs
  agent.queued_ = true;
  queue_.push_back(&agent);
}

void NavSystem::cancelRequest(NavMeshAgent& agent) {
  if (!agent.queued_) return;
  agent.queued_ = false;
  std::erase(queue_, &agent);
}

bool NavSystem::place(NavMeshAgent& a) {
  NavMesh* m = mesh();
  if (!m) return false;
  const Vec3 offset = Vec3::up() * a.baseOffset;
  if (a.placedRevision_ == revision_) {
    if (!a.updatePosition) return true;
    const Vec3 at = a.go().position();
    if ((at - a.lastWritten_).sqrLength() <= 1e-8f) return true;
    // Moved by someone else: continue from where it was put, on a fresh path.
    const NavPoint p = m->nearestPoint(at - offset, settings_.placementExtents);
    if (!p) {
      a.placedRevision_ = 0;
      return false;
    }
    a.position_ = p;
    a.lastWritten_ = at;
    if (a.hasDestination_) requestPath(a);
    return true;
  }
  const Vec3 at = a.updatePosition || a.placedRevision_ == 0 ? a.go().position() - offset : a.position_.position;
  const NavPoint p = m->nearestPoint(at, settings_.placementExtents);
  if (!p) return false;
  a.position_ = p;
  a.placedRevision_ = revision_;
  if (a.updatePosition) {
    a.go().setPosition(p.position + offset);
    a.lastWritten_ = a.go().position();
  }
  // A path planned on an older mesh is of no use on this one.
  a.path_.corners.clear();
  if (a.hasDestination_) requestPath(a);
  return true;
}

void NavSystem::plan(NavMeshAgent& a) {
  if (!a.hasDestination_) return;
  a.path_.corners.clear();
  a.path_.status = NavPathStatus::Invalid;
  if (!place(a)) return;
  cancelRequest(a);  // placing may have asked again; this search answers it
  const NavPoint end = mesh_->nearestPoint(a.destination_, settings_.destinationExtents);
  if (!end) return;
  mesh_->findPath(a.position_, end, a.path_);
  a.adoptPath();
}

void NavSystem::frameUpdate(float dt) {
  searchesLastFrame_ = 0;
  if (agents_.empty()) return;
  NavMesh* m = mesh();
  if (!m) return;

  // Path planning goes on while the game is paused; only movement waits for scaled time.
  const std::size_t budget = static_cast<std::size_t>(std::max(1, settings_.maxPathSearchesPerFrame));
  std::size_t taken = 0;
  while (taken < budget && taken < queue_.size()) {
    NavMeshAgent& a = *queue_[taken++];
    a.queued_ = false;
    plan(a);
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
  searchesLastFrame_ = static_cast<int>(taken);

  if (dt <= 0.0f) {
    for (NavMeshAgent* a : agents_) a->velocity_ = {};
    return;
  }
  const std::size_t n = agents_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kPrefetchAhead < n) prefetchBytes(agents_[i + kPrefetchAhead], sizeof(NavMeshAgent));
    if (i + kPrefetchAhead / 2 < n)
      if (const GameObject* o = agents_[i + kPrefetchAhead / 2]->ownerAddress()) o->prefetchFrameFields();
    NavMeshAgent& a = *agents_[i];
    if (place(a)) a.step(*m, dt);
  }
}

}  // namespace engine
