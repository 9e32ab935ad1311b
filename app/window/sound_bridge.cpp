/*
 * Hands the audio system's recorded stops and plays to the output once the listener and master
 * volume are set, then clears the record so nothing is played twice.
 */
#include "app/window/sound_bridge.h"

#include "engine/audio/audio_system.h"
#include "engine/camera.h"

namespace app {

AudioOutput::Voice voiceFor(const engine::AudioPlay& p) {
  AudioOutput::Voice v;
  v.volume = p.volume;
  // A pitch of zero or less becomes normal speed.
  v.pitch = p.pitch > 0 ? p.pitch : 1.0f;
  if (p.spatialBlend >= 0.5f) v.position = p.position;
  v.minDistance = p.minDistance;
  v.maxDistance = p.maxDistance;
  v.loop = p.loop;
  return v;
}

void SoundBridge::play(engine::World& world, AudioOutput& audio) {
  auto& system = engine::AudioSystem::of(world);
  if (auto cam = world.mainCamera()) {
    const auto& eye = cam->go();
    audio.setListener(eye.position(), eye.forward(), eye.up());
  }
  // The menu's switch is 0 or 1; sounds already sounding follow it through the listener.
  audio.setMasterVolume(system.masterVolume() > 0 ? 1.0f : 0.0f);
  for (auto id : system.stops()) audio.stop(id);
  // Only a loop passes its id on; a one-shot is played with 0.
  for (const auto& p : system.plays()) audio.play(p.clip, voiceFor(p), p.loop ? p.id : 0);
  system.clear();
}

void SoundBridge::skip(engine::World& world) { engine::AudioSystem::of(world).clear(); }

}  // namespace app
