/*
 * Each clip in clips_ has its playback state at the same index in states_, so both vectors must
 * grow together. play, crossFade and stop only set fields of that state; advance then moves time,
 * works out which events and ends were passed, and steps the fades. Listeners are called last,
 * once every state is settled. Clips are looked up by name with a linear search, and unknown names
 * are ignored or reported as false or 0.
 */
#include "engine/anim/clip_player.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/anim/event_crossings.h"
#include "engine/world.h"

namespace engine {

ClipPlayer::ClipPlayer(const ClipPlayer& o)
    : Behaviour(o), defaultClip(o.defaultClip), playAutomatically(o.playAutomatically), clips_(o.clips_) {
  // Fresh states leave the copy stopped at time 0; only the per-clip speed is carried over.
  states_.resize(clips_.size());
  for (std::size_t i = 0; i < states_.size(); ++i) states_[i].speed = o.states_[i].speed;
}

void ClipPlayer::addClip(AnimationClip clip) {
  const int i = find(clip.name);
  // Replacing a clip of the same name keeps its index and its state, so a playing clip carries on
  // at the same time in seconds with the new data. It also keeps names unique, which find relies
  // on.
  if (i >= 0) {
    clips_[static_cast<std::size_t>(i)] = std::move(clip);
    return;
  }
  if (defaultClip.empty()) defaultClip = clip.name;
  clips_.push_back(std::move(clip));
  states_.emplace_back();
}

int ClipPlayer::find(std::string_view name) const {
  for (std::size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool ClipPlayer::play(std::string_view name) {
  const int i = find(name);
  if (i < 0) return false;
  for (std::size_t j = 0; j < states_.size(); ++j)
    if (static_cast<int>(j) != i) stop(clips_[j].name);
  ClipState& s = states_[static_cast<std::size_t>(i)];
  if (!s.playing) {
    s.playing = true;
    s.time = 0.0f;
  }
  // Full weight and a zero rate also cancel a fade in progress, including a fade-out that would
  // have stopped this clip.
  s.weight = s.fadeTarget = 1.0f;
  s.fadeRate = 0.0f;
  return true;
}

bool ClipPlayer::crossFade(std::string_view name, float fadeSeconds) {
  if (fadeSeconds <= 0.0f) return play(name);
  const int i = find(name);
  if (i < 0) return false;
  // The rate covers a whole 0 to 1 change: a 0.5 s fade gives 2 per second, so a clip already at
  // weight 0.5 reaches its target in 0.25 s.
  const float rate = 1.0f / fadeSeconds;
  for (std::size_t j = 0; j < states_.size(); ++j) {
    ClipState& s = states_[j];
    if (static_cast<int>(j) == i) {
      // A clip that is already playing keeps its time and weight, so one caught while fading out
      // turns back without a jump.
      if (!s.playing) {
        s.playing = true;
        s.time = 0.0f;
        s.weight = 0.0f;
      }
      s.fadeTarget = 1.0f;
      s.fadeRate = rate;
    } else if (s.playing) {
      s.fadeTarget = 0.0f;
      s.fadeRate = rate;
    }
  }
  return true;
}

void ClipPlayer::stop() {
  for (auto& c : clips_) stop(c.name);
}

void ClipPlayer::stop(std::string_view name) {
  const int i = find(name);
  if (i < 0) return;
  ClipState& s = states_[static_cast<std::size_t>(i)];
  s.playing = false;
  s.time = 0.0f;
  s.weight = 0.0f;
  s.fadeRate = 0.0f;
}

void ClipPlayer::rewind(std::string_view name) {
  if (const int i = find(name); i >= 0) states_[static_cast<std::size_t>(i)].time = 0.0f;
}

bool ClipPlayer::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const ClipState& s) { return s.playing; });
}

bool ClipPlayer::isPlaying(std::string_view name) const {
  const int i = find(name);
  return i >= 0 && states_[static_cast<std::size_t>(i)].playing;
}

float ClipPlayer::normalizedTime(std::string_view name) const {
  const int i = find(name);
  if (i < 0) return 0.0f;
  const AnimationClip& c = clips_[static_cast<std::size_t>(i)];
  const float t = states_[static_cast<std::size_t>(i)].time;
  if (c.lengthSeconds <= 0.0f) return 0.0f;
  // Time keeps growing over both directions, so it is folded here: length 2 and time 3 give 1,
  // hence 0.5 on the way back.
  if (c.wrapMode == WrapMode::PingPong) return mathf::pingPong(t, c.lengthSeconds) / c.lengthSeconds;
  return t / c.lengthSeconds;
}

void ClipPlayer::setNormalizedTime(std::string_view name, float t) {
  if (const int i = find(name); i >= 0)
    states_[static_cast<std::size_t>(i)].time = t * clips_[static_cast<std::size_t>(i)].lengthSeconds;
}

float ClipPlayer::weight(std::string_view name) const {
  const int i = find(name);
  return i < 0 ? 0.0f : states_[static_cast<std::size_t>(i)].weight;
}

void ClipPlayer::setSpeed(std::string_view name, float speed) {
  if (const int i = find(name); i >= 0) states_[static_cast<std::size_t>(i)].speed = speed;
}

void ClipPlayer::advance(float seconds) {
  struct Due {
    std::string name;
    bool end;
  };
  // Calls are queued with copied names, because a listener may play, stop or add clips, which
  // would disturb the loop or the strings.
  std::vector<Due> due;
  std::vector<std::pair<float, const std::string*>> crossings;
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    ClipState& s = states_[i];
    if (!s.playing) continue;
    const AnimationClip& c = clips_[i];
    const float length = std::max(c.lengthSeconds, 1e-4f);
    const float before = s.time;
    s.time += seconds * s.speed;
    const bool once = c.wrapMode == WrapMode::Once;
    // A Once clip is cut off at its length, so a long step does not count time beyond the end.
    const float passedTo = once ? std::min(s.time, length) : s.time;
    crossings.clear();
    collectCrossings(c.events, c.wrapMode == WrapMode::Loop || c.wrapMode == WrapMode::PingPong,
                     before / length, passedTo / length, crossings);
    for (const auto& [at, fn] : crossings) due.push_back({*fn, false});
    // Ends of passes crossed in this step: every whole length for repeating clips, once otherwise.
    const bool repeats = c.wrapMode == WrapMode::Loop || c.wrapMode == WrapMode::PingPong;
    // With length 2, a step from 3 to 8.5 gives floor(4.25) - floor(1.5) = 3 ends. ClampForever
    // passes its length just once, as its time grows on.
    const int ends = repeats ? static_cast<int>(std::floor(s.time / length) - std::floor(before / length))
                             : (before < length && s.time >= length ? 1 : 0);
    if (c.fireEndEvent)
      for (int k = 0; k < ends; ++k) due.push_back({c.name, true});
    if (once && s.time >= length) {
      s.playing = false;
      s.time = 0.0f;
      s.weight = 0.0f;
      s.fadeRate = 0.0f;
    }
    // Fades run on the step itself, not on the clip's speed, so a slowed clip still fades in the
    // requested time.
    if (s.playing && s.fadeRate > 0.0f) {
      s.weight = mathf::moveTowards(s.weight, s.fadeTarget, s.fadeRate * seconds);
      if (s.weight == s.fadeTarget) {
        s.fadeRate = 0.0f;
        if (s.fadeTarget == 0.0f) {
          s.playing = false;
          s.time = 0.0f;
        }
      }
    }
  }
  for (const auto& d : due) (d.end ? clipEnded : animationEvent).invoke(d.name);
}

void ClipPlayer::onEnable() {
  AnimationSystem::of(world()).track(std::static_pointer_cast<ClipPlayer>(shared_from_this()));
  if (playAutomatically && !defaultClip.empty()) play();
}

}  // namespace engine
