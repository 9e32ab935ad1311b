#pragma once
// The plays the world recorded this frame, handed to the sound output.

#include "app/window/audio_output.h"
#include "engine/world.h"

namespace app {

class SoundBridge {
 public:
  // Plays what was recorded since the last call.
  void play(engine::World& world, AudioOutput& audio);
  // Forgets what was recorded (no sound output).
  void skip(engine::World& world);

 private:
  std::size_t seen_ = 0;
};

}  // namespace app
