#pragma once
// The simple clip player of rifles and props: named clips played, cross-faded and stopped by
// code, without a state machine. Advanced with the animators, by the scaled frame length.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/behaviour.h"
#include "engine/event.h"

namespace engine {

// Once: stops and rewinds at the end. Loop: starts again. PingPong: runs back and forth.
// ClampForever: holds the last frame and counts as playing until stopped.
enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimationClip {
  std::string name;
  float lengthSeconds = 1.0f;  // [Limit: > 0]
  WrapMode wrapMode = WrapMode::Once;
  bool fireEndEvent = false;   // fire clipEnded when a pass of the clip reaches its end
  std::vector<AnimationEvent> events{};
};

class ClipPlayer : public Behaviour {
 public:
  ClipPlayer() = default;
  // A copy keeps the clips and settings, stopped, with no listeners.
  ClipPlayer(const ClipPlayer& other);

  // Played by play() without a name, and when the object is enabled if playAutomatically.
  std::string defaultClip;
  bool playAutomatically = false;

  void addClip(AnimationClip clip);
  bool hasClip(std::string_view name) const { return find(name) >= 0; }
  const std::vector<AnimationClip>& clips() const { return clips_; }

  // Plays the clip at full weight and stops every other clip. A clip already playing is not
  // rewound. False for an unknown clip.
  bool play(std::string_view name);
  bool play() { return play(defaultClip); }
  // Fades the clip in and every other playing clip out over `fadeSeconds`; faded-out clips stop.
  bool crossFade(std::string_view name, float fadeSeconds = 0.3f);
  void stop();
  void stop(std::string_view name);
  void rewind(std::string_view name);

  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;
  // Time into the clip over its length: [0, 1] for Once and PingPong; grows past 1 for Loop and
  // ClampForever. 0 for a stopped or unknown clip.
  float normalizedTime(std::string_view name) const;
  void setNormalizedTime(std::string_view name, float t);
  float weight(std::string_view name) const;
  void setSpeed(std::string_view name, float speed);

  void advance(float seconds);

  Event<const std::string&> clipEnded;
  Event<const std::string&> animationEvent;

  void onEnable() override;

 private:
  struct ClipState {
    bool playing = false;
    float time = 0.0f;  // seconds
    float speed = 1.0f;
    float weight = 0.0f;
    float fadeTarget = 1.0f;
    float fadeRate = 0.0f;  // weight per second; 0: not fading
  };
  int find(std::string_view name) const;

  std::vector<AnimationClip> clips_;
  std::vector<ClipState> states_;
};

}  // namespace engine
