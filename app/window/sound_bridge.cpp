#include "app/window/sound_bridge.h"

namespace app {

void SoundBridge::play(engine::World& world, AudioOutput& audio) { skip(world); }

void SoundBridge::skip(engine::World& world) {}

}  // namespace app
