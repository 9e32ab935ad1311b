#pragma once
// The mission score of the gameplay scene: kills paid by the body's points, a distance value and
// the shot kind, and the longest paid kill. The controller hands both to the results screen.

#include <string>

#include "engine/behaviour.h"
#include "engine/ref.h"

class ScoreManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ScoreManager> instance;

  int Score = 0;
  // Largest distance value of a paid kill, units.
  float BestDistance = 0.0f;
  float lastestDistance = 0.0f;
  // Scaled clock of the last paid kill, seconds.
  double timeTemp = 0.0;
  // True for 3 seconds after a paid kill.
  bool showdistance = false;
  int scorePlus = 0;
  std::string hitType;

  void awake() override;
  void start() override;
  void update() override;

  // A kill: `score` points of the body, `distance` units, `suffix` the shot-kind code.
  void AddScore(int score, float distance, int suffix);
  void AddScore(int score);

  // Points of a kill without side effects.
  static int KillPoints(int score, float distance);
  // 1, 2, 5 or 10 by distance band (each bound exclusive below, inclusive above).
  static int DistanceFactor(float distance);
  // The shot kind's name, or null for a code outside 0..4.
  static const char* ShotKind(int code);
};
