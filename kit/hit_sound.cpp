/*
 * Plays nothing itself: each named clip is recorded, stamped with the current clock, in one list
 * per world.
 */
#include "kit/hit_sound.h"

#include <memory>

namespace kit {

PlayedSounds& PlayedSounds::of(engine::World& world) {
  if (auto* s = world.system<PlayedSounds>()) return *s;
  return world.addSystem(std::make_unique<PlayedSounds>());
}

void playClipAtPoint(engine::World& world, const std::string& clip, engine::Vec3 position, float volume) {
  // An empty name leaves no entry.
  if (clip.empty()) return;
  PlayedSounds::of(world).sounds.push_back({clip, position, volume, world.time().time});
}

}  // namespace kit
