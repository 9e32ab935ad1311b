#pragma once
// The world's navigation: owns the navigation mesh, plans agents' paths a few per frame and moves
// every enabled agent once per frame with scaled time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/world.h"

namespace engine {

class NavMeshAgent;
struct NavGeometry;

struct NavSystemSettings {
  NavBuildSettings build;
  // Path searches run per frame; the rest wait (pathPending) for later frames. [Limit: >= 1]
  // A search across a large level costs up to about 0.15 ms; short chases far less.
  int maxPathSearchesPerFrame = 16;
  // Box half-size in which an agent standing off the surface finds its place on it, units.
  Vec3 placementExtents{1.0f, 2.0f, 1.0f};
  // Box half-size in which a destination is matched to the mesh, units.
  Vec3 destinationExtents{5.0f, 10.0f, 5.0f};
};

class NavSystem final : public WorldSystem {
 public:
  explicit NavSystem(World& world);
  ~NavSystem() override;
  // The world's navigation system, added on first use.
  static NavSystem& of(World& world);

  NavSystemSettings& settings() { return settings_; }

  // Builds from explicit geometry; the mesh stays across scene loads until replaced.
  bool build(const NavGeometry& geometry, std::string* error = nullptr);
  // Builds from the active scene's static colliders; rebuilt on demand after each scene load.
  bool build(std::string* error = nullptr);
  // The current mesh, built from the scene on first use; null when there is no walkable surface.
  NavMesh* mesh();

  int agentCount() const { return static_cast<int>(agents_.size()); }
  int queuedPathRequests() const { return static_cast<int>(queue_.size()); }
  int pathSearchesLastFrame() const { return searchesLastFrame_; }

  void frameUpdate(float dt) override;

 private:
  friend class NavMeshAgent;
  enum class Source { None, Scene, Explicit };

  void adopt(std::unique_ptr<NavMesh> mesh, Source source);
  void addAgent(NavMeshAgent& agent);
  void removeAgent(NavMeshAgent& agent);
  void requestPath(NavMeshAgent& agent);
  void cancelRequest(NavMeshAgent& agent);
  // Puts the agent on the current mesh if it is not there yet; false when no mesh is near it.
  bool place(NavMeshAgent& agent);
  void plan(NavMeshAgent& agent);

  World& world_;
  NavSystemSettings settings_;
  std::unique_ptr<NavMesh> mesh_;
  Source source_ = Source::None;
  std::uint64_t revision_ = 0;   // bumped by every mesh change
  int builtForScene_ = -1;       // World::sceneLoadCount() the scene mesh was made for
  std::vector<NavMeshAgent*> agents_;  // registered agents; each removes itself when disabled
  std::vector<NavMeshAgent*> queue_;   // waiting path requests, oldest first
  int searchesLastFrame_ = 0;
};

}  // namespace engine
