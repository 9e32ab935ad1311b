/*
 * Turns a kill's points and distance into score and keeps the longest distance. The three-argument
 * AddScore also records the latest kill and opens a short display window that update closes. start
 * zeroes the total, so points added before it are lost.
 */
#include "game/combat/score_manager.h"

#include <cmath>

#include "engine/world.h"

namespace {
constexpr double kShowDistanceSeconds = 3.0;
}

void ScoreManager::awake() { instance = self<ScoreManager>(); }

void ScoreManager::start() {
  Score = 0;
  BestDistance = 0.0f;
}

void ScoreManager::update() {
  if (showdistance && world().time().time >= timeTemp + kShowDistanceSeconds) showdistance = false;
}

int ScoreManager::DistanceFactor(float d) {
  int m = 1;
  if (d > 50.0f) m = 2;
  if (d > 100.0f) m = 5;
  if (d > 150.0f) m = 10;
  return m;
}

const char* ScoreManager::ShotKind(int code) {
  static const char* const kinds[] = {"Body shot", "Head shot", "Arm shot", "Leg shot", "Ass shot"};
  return code >= 0 && code < 5 ? kinds[code] : nullptr;
}

int ScoreManager::KillPoints(int score, float distance) {
  // The tenth of the distance is taken in double precision and truncated toward zero.
  const int tens = static_cast<int>(std::trunc(static_cast<double>(distance) * 0.1));
  // 10 points at 125 units: 12 tens plus 1 is 13, times band factor 5, gives 650.
  return score * (tens + 1) * DistanceFactor(distance);
}

void ScoreManager::AddScore(int score, float distance, int suffix) {
  // An unknown code leaves the last kill's name in place.
  if (const char* kind = ShotKind(suffix)) hitType = kind;
  lastestDistance = distance;
  scorePlus = KillPoints(score, distance);
  Score += scorePlus;
  if (BestDistance < distance) BestDistance = distance;
  showdistance = true;
  timeTemp = world().time().time;
}

void ScoreManager::AddScore(int score) { Score += score; }
