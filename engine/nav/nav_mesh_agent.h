#pragma once
// Walks its object over the navigation mesh to a destination: plans a path around static
// obstacles, speeds up, turns to face where it goes and brakes to stop near the destination.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavSystem;

// What a designer sets on an agent; copied with the agent. Units and seconds.
struct NavAgentParams {
  float speed = 3.5f;             // top speed along the path, units per second [Limit: >= 0]
  float acceleration = 8.0f;      // speeding up and braking, units per second^2 [Limit: > 0]
  float angularSpeed = 120.0f;    // turning towards the travel direction, degrees per second
  float stoppingDistance = 0.0f;  // comes to rest once the path's end is this close, units
  bool autoBraking = true;        // slows down so as to stop at the end rather than run into it
  // Holds the agent where it stands, at once, keeping its path; clearing it resumes the walk.
  bool isStopped = false;
  bool updatePosition = true;     // the agent moves its object; else only nextPosition() moves
  bool updateRotation = true;     // the agent turns its object about Y to face its velocity
  float radius = 0.5f;            // units; the mesh is built for NavBuildSettings::agentRadius
  float height = 2.0f;            // units
  float baseOffset = 0.0f;        // height of the object's origin above the surface, units
};

class NavMeshAgent : public Behaviour, public NavAgentParams {
 public:
  NavMeshAgent() = default;
  // A copy takes the settings only: it starts without destination, path or velocity.
  NavMeshAgent(const NavMeshAgent& other) : Behaviour(other), NavAgentParams(other) {}
  ~NavMeshAgent() override;

  void onEnable() override;
  void onDisable() override;

  // Asks for a path to `target`; the agent keeps following its old path until the new one is
  // planned (pathPending). False when the agent is disabled or off the mesh, or no mesh lies near
  // the target. An unreachable target gives a partial path to the nearest reachable point.
  bool setDestination(Vec3 target);
  // The last destination given (as given, not snapped); the agent's position when there is none.
  Vec3 destination() const;
  // Forgets destination and path; the agent stands still.
  void resetPath();
  // Moves the agent to the mesh point nearest `position` at once, dropping its path. False, and
  // nothing moves, when no mesh is near.
  bool warp(Vec3 position);

  bool pathPending() const { return queued_; }
  bool hasPath() const { return path_.corners.size() >= 2; }
  NavPathStatus pathStatus() const { return path_.status; }
  // Corners still ahead, the current position first.
  std::vector<Vec3> pathCorners() const;
  // Along the path from the agent to its end, units. Infinity while a path is pending (the new
  // path's length is not known yet); 0 without a path.
  float remainingDistance() const;
  // Units per second; zero while stopped, paused or at rest.
  Vec3 velocity() const { return velocity_; }
  // The agent's simulated position on the surface (equals the object's when updatePosition).
  Vec3 nextPosition() const { return position_.position; }
  bool isOnNavMesh() const;

 private:
  friend class NavSystem;

  float distanceLeft() const;       // along the held path, pending or not
  void adoptPath();                 // after path_ was refilled: restart at its first leg
  void step(const NavMesh& mesh, float dt);
  void writeTransform(float dt);

  Vec3 destination_;
  bool hasDestination_ = false;
  NavPath path_;
  std::vector<float> tail_;  // path length from each corner to the end, units
  std::size_t nextCorner_ = 0;
  NavPoint position_;
  Vec3 lastWritten_;
  Vec3 velocity_;
  float currentSpeed_ = 0.0f;
  bool queued_ = false;
  NavSystem* system_ = nullptr;  // set while registered (enabled and active)
  std::size_t slot_ = 0;         // index in the system's agent list
  std::uint64_t placedRevision_ = 0;  // mesh build the position belongs to; 0: not placed
};

}  // namespace engine
