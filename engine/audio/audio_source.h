#pragma once
// A sound emitter on a scene object: one clip it plays (and may loop), and one-shot sounds over it.
// Nothing is heard here: each play is recorded by the world's AudioSystem, which the front end
// turns into sound and tests read.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  std::string clip;          // clip name
  float volume = 1.0f;       // [0, 1]
  float pitch = 1.0f;        // playback rate; also shortens the clip
  float minDistance = 1.0f;  // units: full volume inside
  float maxDistance = 500.0f;  // units: attenuation stops here
  float spatialBlend = 0.0f;   // 0: heard the same everywhere, 1: fully positioned
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  // Plays `clip` from its start. Does nothing on a disabled or inactive source (or a muted one,
  // apart from counting as playing) and without a clip.
  void play();
  void stop();
  // True from play() until stop() or, unless looping, until the clip's length over pitch has
  // passed in real time.
  bool isPlaying() const;
  // Plays `oneShotClip` once over whatever is playing, at volume × volumeScale. Does not change
  // isPlaying() and cannot be stopped.
  void playOneShot(std::string_view oneShotClip, float volumeScale = 1.0f);

  void awake() override;
  void onDisable() override;

 private:
  // What is sounding now. A copy of the source starts silent: the voice belongs to the original.
  struct Voice {
    bool playing = false;
    bool looping = false;      // `loop` as it was when play() started the clip
    double startedAt = 0.0;    // unscaled seconds
    std::uint64_t id = 0;      // the record of the current play, 0 when none
    Voice() = default;
    Voice(const Voice&) {}
    Voice& operator=(const Voice&) { return *this; }
  };
  Voice voice_;
};

}  // namespace engine
