#pragma once
// One-shot sounds at a world point, as hit receivers play them. Every sound is kept in the world's
// list of played sounds, from which the front end plays it and tests read it.

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"

namespace kit {

struct PlayedSound {
  std::string clip;
  engine::Vec3 position;
  float volume = 1.0f;  // [0, 1]
  double time = 0.0;    // scaled clock when it started, seconds
};

class PlayedSounds : public engine::WorldSystem {
 public:
  std::vector<PlayedSound> sounds;
  // The world's list, created on first use.
  static PlayedSounds& of(engine::World& world);
};

void playClipAtPoint(engine::World& world, const std::string& clip, engine::Vec3 position, float volume = 1.0f);

}  // namespace kit
