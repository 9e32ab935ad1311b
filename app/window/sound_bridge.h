#pragma once
// Each frame, the plays and stops the world's AudioSystem recorded go to the sound output, and the
// record is drained so that it does not grow over a long session.

#include "app/window/audio_output.h"
#include "engine/audio/audio_system.h"
#include "engine/world.h"

namespace app {

class SoundBridge {
 public:
  // Plays and stops what was recorded since the last call; the listener follows the main camera.
  void play(engine::World& world, AudioOutput& audio);
  // Drops the record without sound (no output device).
  void skip(engine::World& world);
};

// What the output is asked to do for one recorded play: positioned when the play is mostly 3D.
AudioOutput::Voice voiceFor(const engine::AudioPlay& play);

}  // namespace app
