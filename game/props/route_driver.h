#pragma once
// Drives a vehicle or boat along a road of points, turning to face where it goes; it stops at the
// end of the road (or loops), and stands still while it is disabled or its speed is 0 or less (a
// stop zone brakes it that way). A vehicle that carries a CivilianAI drives at that one's speed
// instead, and only while it is enabled. Wheels spin with the speed.

#include <vector>

#include "engine/game_object.h"
#include "game/characters/freezable.h"

class RouteDriver : public engine::Behaviour, public Freezable {
 public:
  RouteDriver() = default;
  RouteDriver(const RouteDriver&) = default;

  std::vector<engine::Vec3> route;  // world points, units
  float speed = 0.0f;               // units per second
  bool loop = false;
  // The speed it drives at, and where a stop zone lowers it: the CivilianAI's when there is one.
  float& drivingSpeed();
  engine::RefList<engine::GameObject> wheels;  // each carries a kit::Spinner
  float wheelRadius = 0.5f;                    // units

  void update() override;
  // Held still with everyone else while the kill camera follows a shot.
  void Freeze() override { frozen_ = true; }
  void UnFreeze() override { frozen_ = false; }

  // Index of the point being driven to; route.size() once arrived.
  std::size_t nextPoint() const { return next_; }
  // Units travelled so far.
  float travelled() const { return travelled_; }

 private:
  std::size_t next_ = 0;
  float travelled_ = 0.0f;
  float lastSpeed_ = -1.0f;
  bool braking_ = false;
  bool frozen_ = false;
};
