#pragma once
// Drives a vehicle or boat along a road of points at the speed of its CivilianAI, turning to face
// where it goes; it stops at the end of the road (or loops), and stands still whenever the
// CivilianAI is disabled or its speed is 0 or less (a stop zone brakes it that way). Wheels spin
// with the speed.

#include <vector>

#include "engine/game_object.h"

class RouteDriver : public engine::Behaviour {
 public:
  RouteDriver() = default;
  RouteDriver(const RouteDriver&) = default;

  std::vector<engine::Vec3> route;  // world points, units
  bool loop = false;
  engine::RefList<engine::GameObject> wheels;  // each carries a kit::Spinner
  float wheelRadius = 0.5f;                    // units

  void update() override;

  // Index of the point being driven to; route.size() once arrived.
  std::size_t nextPoint() const { return next_; }
  // Units travelled so far.
  float travelled() const { return travelled_; }

 private:
  std::size_t next_ = 0;
  float travelled_ = 0.0f;
  float lastSpeed_ = -1.0f;
  bool braking_ = false;
};
